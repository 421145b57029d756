#pragma once
// Our update server for tests and the simulator: the version reply, the
// archive name, the signed manifest and its signature, the mirror list and
// the archive itself, on a FakeHttpServer.
#include <filesystem>
#include <string>

#include "fakes/fake_http_server.h"
#include "update/update_manifest.h"

namespace qv {

struct PublishedUpdate {
  std::string version;      // eight digits
  std::string archiveName;
  std::string archive;      // the archive's bytes
  std::string manifest;     // signed text
  std::string signature;    // hex
};

// The manifest of `archive` under `name` and `version`, signed with `key`.
PublishedUpdate PublishUpdate(std::string archive, std::string name, std::string version,
                              const Ed25519Key& key);

// Serves the update server's paths ("/version.txt" with `versionReply` as
// GB18030, "/update.txt", "/update.manifest", "/update.sig", "/mirrors.txt")
// and the archive at "/<name>" on `server`.
void ServeUpdate(FakeHttpServer& server, const PublishedUpdate& update,
                 const std::string& versionReply, const std::string& mirrorList);

// Serves the files of `folder` (as the publishing tool writes it) at
// "/<file name>" on `server`, read at each request, so a folder published
// after the start is served as well. Other paths stay as they were; a
// missing file gets 404.
void ServeUpdateFolder(FakeHttpServer& server, std::filesystem::path folder);

}  // namespace qv
