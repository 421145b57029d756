#include "fakes/fake_update_server.h"

#include <nettle/sha2.h>

#include "common/encoding.h"
#include "common/file_io.h"

namespace qv {

PublishedUpdate PublishUpdate(std::string archive, std::string name, std::string version,
                              const Ed25519Key& key) {
  UpdateManifest m;
  m.version = version;
  m.archive = name;
  m.size = archive.size();
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, archive.size(), reinterpret_cast<const std::uint8_t*>(archive.data()));
  sha256_digest(&ctx, m.sha256.size(), m.sha256.data());
  PublishedUpdate u;
  u.version = std::move(version);
  u.archiveName = std::move(name);
  u.archive = std::move(archive);
  u.manifest = FormatManifest(m);
  u.signature = SignHex(key, u.manifest);
  return u;
}

void ServeUpdate(FakeHttpServer& server, const PublishedUpdate& update,
                 const std::string& versionReply, const std::string& mirrorList) {
  server.Serve("/version.txt", EncodeGb18030(versionReply));
  server.Serve("/update.txt", EncodeGb18030(update.archiveName));
  server.Serve("/update.manifest", update.manifest);
  server.Serve("/update.sig", update.signature);
  server.Serve("/mirrors.txt", EncodeGb18030(mirrorList));
  server.Serve("/" + update.archiveName, update.archive, "application/octet-stream");
}

void ServeUpdateFolder(FakeHttpServer& server, std::filesystem::path folder) {
  server.GetPrefix("/", [folder = std::move(folder)](const FakeRequest& request) {
    FakeResponse response;
    const std::string name = request.path.substr(1);
    const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                       name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
    const std::optional<std::string> bytes = plain ? ReadFileBytes(folder / name) : std::nullopt;
    if (!bytes) {
      response.status = 404;
      response.body = FakeErrorPage(404);
      response.contentType = "text/html";
      return response;
    }
    response.body = *bytes;
    response.contentType = "application/octet-stream";
    return response;
  });
}

}  // namespace qv
