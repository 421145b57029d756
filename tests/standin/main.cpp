// A stand-in for a newer program in the update tests: it notes that it ran
// in the file "started.txt" of its own directory and ends.
#include <filesystem>
#include <fstream>
#include <system_error>

int main() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return 1;
  std::ofstream(self.parent_path() / "started.txt") << "new 20150501\n";
  return 0;
}
