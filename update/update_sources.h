#pragma once
// The update window's two server replies (the archive name and the mirror
// list) and the address of the download. Plain functions.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Longest archive name taken; longer ones are refused like a path.
inline constexpr std::size_t kMaxArchiveNameBytes = 200;

// True when `name` (UTF-8) is a plain file name that the download may write
// into the program directory: not empty, at most kMaxArchiveNameBytes, no
// path separator, no colon (drive letter), no ".." and no control byte, no
// blank at either end, and not the name of one of the program's own files
// (its data files, the program or the updater).
bool IsValidArchiveName(std::string_view name);

// The file names the archive name and an installed archive may never take.
const std::vector<std::string_view>& ProtectedFileNames();

struct Mirror {
  std::string name;
  std::string host;  // host, optionally ":port"
};

// Lines separated by CR LF (a bare LF is taken as well); each line a name,
// "|", a host. Lines that do not split into exactly two parts at "|", or
// whose host is not a host name or address with an optional ":port", are
// skipped.
std::vector<Mirror> ParseMirrorList(std::string_view text);

// A host name or IPv4 address, optionally followed by ":port" (1-65535).
bool IsMirrorHost(std::string_view host);
// The host and the port of a mirror: `defaultPort` when it carries none.
struct HostPort {
  std::string host;
  int port = 0;
};
HostPort SplitHostPort(std::string_view host, int defaultPort);

// "http://" + mirror + "/" + archive name, blanks removed at both ends;
// bytes of the name outside the URL's plain set are percent-encoded.
std::string ArchiveUrl(std::string_view mirror, std::string_view archiveName);

}  // namespace qv
