// quorvane-publish: makes an update that our program accepts, as a folder
// that any static web server can serve at the root of the "update" host.
//
//   quorvane-publish keygen PRIVATE_KEY_FILE
//       makes a new key pair: the private half (hex) into the file, readable
//       by its owner only; the public half on standard output, for the
//       CMake option QV_UPDATE_PUBLIC_KEY of the release build.
//   quorvane-publish --key PRIVATE_KEY_FILE --version YYYYMMDD --out DIR
//                    [--note TEXT] [--mode M] [--mirror NAME|HOST]... FILE...
//       packs FILE... (by their file names) into DIR/quorvane-YYYYMMDD.tar.gz
//       and writes beside it the signed manifest (update.manifest,
//       update.sig), the version reply (version.txt, GB18030:
//       "Quorvane|YYYYMMDD|TEXT|M"), the archive name (update.txt) and the
//       mirror list (mirrors.txt, one "NAME|HOST" per line, CR LF).
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/file_io.h"
#include "update/archive_pack.h"
#include "update/update_manifest.h"
#include "update/update_sources.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane-publish keygen PRIVATE_KEY_FILE\n"
               "       quorvane-publish --key FILE --version YYYYMMDD --out DIR [--note TEXT]\n"
               "                        [--mode M] [--mirror NAME|HOST]... FILE...\n");
  return 2;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "quorvane-publish: %s\n", what.c_str());
  return 1;
}

int KeyGen(const std::string& file) {
  qv::Ed25519Key key{};
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(reinterpret_cast<char*>(key.data()), key.size())) return Fail("no random bytes");
  const mode_t old = umask(077);
  const bool written = qv::WriteFileAtomic(file, qv::ToHex(key.data(), key.size()) + "\n");
  umask(old);
  if (!written) return Fail("cannot write " + file);
  const qv::Ed25519Key pub = qv::PublicKeyOf(key);
  std::printf("%s\n", qv::ToHex(pub.data(), pub.size()).c_str());
  return 0;
}

bool IsDate(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "keygen") return KeyGen(args[1]);

  std::string keyFile, version, out, note, mode = "1";
  std::vector<std::string> mirrors, files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--key" && hasValue) keyFile = args[++i];
    else if (a == "--version" && hasValue) version = args[++i];
    else if (a == "--out" && hasValue) out = args[++i];
    else if (a == "--note" && hasValue) note = args[++i];
    else if (a == "--mode" && hasValue) mode = args[++i];
    else if (a == "--mirror" && hasValue) mirrors.push_back(args[++i]);
    else if (a.rfind("--", 0) == 0) return Usage();
    else files.push_back(a);
  }
  if (keyFile.empty() || out.empty() || files.empty() || !IsDate(version)) return Usage();
  const auto keyText = qv::ReadFileBytes(keyFile);
  const auto key = keyText ? qv::KeyFromHex(*keyText) : std::nullopt;
  if (!key) return Fail("no private key (64 hex digits) in " + keyFile);

  std::vector<qv::PackEntry> entries;
  for (const std::string& f : files) {
    const std::filesystem::path p(f);
    const std::string name = p.filename().string();
    for (std::string_view data : {"lvdlq.ini", "zxg.data", "dm.data", "desktop.data", "jsb.data",
                                  "xgzs.data"}) {
      if (name == data) return Fail(name + " is a data file of the user and never part of an update");
    }
    const auto bytes = qv::ReadFileBytes(p);
    if (!bytes) return Fail("cannot read " + f);
    struct stat st {};
    const bool executable = ::stat(f.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
    entries.push_back({name, *bytes, qv::PackEntry::Kind::File, "", executable ? 0755 : 0644});
  }

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::filesystem::path dir(out);
  const std::string archiveName = "quorvane-" + version + ".tar.gz";
  if (!qv::WriteTarGz(dir / archiveName, entries)) return Fail("cannot write the archive");
  const auto digest = qv::DigestFile(dir / archiveName);
  if (!digest) return Fail("cannot read the archive back");
  const qv::UpdateManifest manifest{version, archiveName, digest->size, digest->sha256};
  const std::string manifestText = qv::FormatManifest(manifest);

  std::string mirrorList;
  for (const std::string& m : mirrors) {
    if (qv::ParseMirrorList(m).size() != 1) return Fail("not a mirror NAME|HOST: " + m);
    mirrorList += m + "\r\n";
  }
  const bool ok =
      qv::WriteFileAtomic(dir / "update.manifest", manifestText) &&
      qv::WriteFileAtomic(dir / "update.sig", qv::SignHex(*key, manifestText) + "\n") &&
      qv::WriteFileAtomic(dir / "update.txt", archiveName) &&
      qv::WriteFileAtomic(dir / "mirrors.txt", qv::EncodeGb18030(mirrorList)) &&
      qv::WriteFileAtomic(dir / "version.txt",
                          qv::EncodeGb18030("Quorvane|" + version + "|" + note + "|" + mode));
  if (!ok) return Fail("cannot write into " + out);
  std::printf("%s\n", (dir / archiveName).string().c_str());
  return 0;
}
