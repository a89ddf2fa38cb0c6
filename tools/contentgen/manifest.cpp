// manifest.cpp - isConflict, writeSetInto: the manifest's reading and
// writing, the comparison of the scratch folder with the output folder, and
// the moves. Files are read through one opening that takes plain files only
// (never waits on a pipe) and in blocks, so nothing is read unbounded.
#include "manifest.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace manifest {

namespace {

namespace fs = std::filesystem;

constexpr size_t ReadBlock = 64 * 1024;  // bytes per read while summing a file
constexpr int CrcDigits = 8;

struct Sum {
  uint32_t crc = 0;   // CRC-32 of the bytes
  uint64_t size = 0;  // bytes
  bool operator==(const Sum& other) const { return crc == other.crc && size == other.size; }
};

// What stands at a path, without following a link.
enum class Kind { Missing, Plain, Folder, Other };

bool kindOf(const fs::path& path, Kind& kind, std::string& error) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    // A file in place of a folder on the way: nothing of the set is there
    // (the caller names the file when the set needs that folder).
    if (errno == ENOENT || errno == ENOTDIR) {
      kind = Kind::Missing;
      return true;
    }
    error = "cannot look at " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  kind = S_ISREG(info.st_mode) ? Kind::Plain : S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
  return true;
}

// Opens a plain file for reading; anything else (a pipe, a device, a link
// to one) is refused without waiting on it. -1 with a reason on failure.
int openPlain(const fs::path& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path.string() + ": " + std::strerror(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = "cannot read " + path.string() + ": not a plain file";
    return -1;
  }
  return fd;
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

bool sumOf(const fs::path& path, Sum& sum, std::string& error) {
  const FdCloser file{openPlain(path, error)};
  if (file.fd < 0) return false;
  std::unique_ptr<unsigned char[]> block(new unsigned char[ReadBlock]);
  uLong crc = crc32(0L, Z_NULL, 0);
  sum.size = 0;
  for (;;) {
    const ssize_t got = read(file.fd, block.get(), ReadBlock);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    crc = crc32(crc, block.get(), uInt(got));
    sum.size += uint64_t(got);
  }
  sum.crc = uint32_t(crc);
  return true;
}

// A manifest path: relative, '/' between names, no empty, "." or ".."
// name, no control characters.
bool isSetPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(begin, end - begin);
    if (name.empty() || name == "." || name == "..") return false;
    begin = end + 1;
  }
  return std::none_of(path.begin(), path.end(), [](char c) { return (unsigned char)c < 0x20; });
}

// "CRC SIZE PATH" into a path and its sum; false when the line is not one.
bool parseLine(const std::string& line, std::string& path, Sum& sum) {
  if (line.size() < CrcDigits + 4 || line[CrcDigits] != ' ') return false;
  uint32_t crc = 0;
  for (int i = 0; i < CrcDigits; ++i) {
    const char c = line[size_t(i)];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    crc = crc << 4 | uint32_t(digit);
  }
  size_t at = CrcDigits + 1;
  uint64_t size = 0;
  const size_t digitsFrom = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    if (at - digitsFrom >= 19) return false;  // more than a file can hold
    size = size * 10 + uint64_t(line[at] - '0');
    ++at;
  }
  if (at == digitsFrom || at >= line.size() || line[at] != ' ') return false;
  path = line.substr(at + 1);
  if (!isSetPath(path)) return false;
  sum = {crc, size};
  return true;
}

// The manifest of outDir: path -> sum. A missing one is empty; one that
// cannot be read as a whole is empty too, with a warning, so that every
// file in the way counts as unknown (the safe reading).
std::map<std::string, Sum> readManifest(const fs::path& outDir, std::vector<std::string>& warnings) {
  std::map<std::string, Sum> listed;
  const fs::path path = outDir / ManifestName;
  Kind kind = Kind::Missing;
  std::string error;
  if (!kindOf(path, kind, error)) {
    warnings.push_back(error + "; every file in the way counts as not written by contentgen");
    return listed;
  }
  if (kind == Kind::Missing) return listed;
  const FdCloser file{kind == Kind::Plain ? openPlain(path, error) : -1};
  if (file.fd < 0) {
    if (error.empty()) error = path.string() + " is not a plain file";
    warnings.push_back(error + "; every file in the way counts as not written by contentgen");
    return listed;
  }
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = read(file.fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(block, size_t(got));
    if (text.size() > MaxManifestBytes) {
      warnings.push_back(path.string() +
                         " is longer than a manifest can be; every file in the way "
                         "counts as not written by contentgen");
      return {};
    }
  }
  size_t begin = 0;
  int lineNumber = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::string file;
    Sum sum;
    if (parseLine(line, file, sum)) {
      listed[file] = sum;
    } else {
      warnings.push_back(path.string() + ":" + std::to_string(lineNumber) +
                         ": not a line of the form CRC SIZE PATH; ignored");
    }
  }
  return listed;
}

std::string hexCrc(uint32_t crc) {
  char text[CrcDigits + 1];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

bool writeManifest(const fs::path& scratch, const fs::path& outDir, const std::map<std::string, Sum>& entries,
                   std::string& error) {
  std::string text =
      "# contentgen: the files it last wrote in this folder, as CRC-32, bytes and path.\n"
      "# It replaces a file only while the file is as listed here; remove a line and\n"
      "# the file is yours.\n";
  for (const auto& [path, sum] : entries)
    text += hexCrc(sum.crc) + " " + std::to_string(sum.size) + " " + path + "\n";
  const fs::path made = scratch / ManifestName;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(made.c_str(), "wb"), &std::fclose);
  if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + made.string();
    return false;
  }
  if (std::rename(made.c_str(), (outDir / ManifestName).c_str()) != 0) {
    error = "cannot write " + (outDir / ManifestName).string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The scratch folder inside outDir (so the moves stay on one file system),
// removed with everything in it when the run ends.
struct Scratch {
  fs::path path;
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

Outcome failed(Outcome outcome, const std::string& error) {
  outcome.result = Result::Failed;
  outcome.error = error;
  return outcome;
}

}  // namespace

bool isConflict(Standing standing) {
  return standing == Standing::Changed || standing == Standing::Unknown || standing == Standing::NotPlain;
}

Outcome writeSetInto(const std::string& outDirText, WriteSet writeSet, bool force) {
  Outcome outcome;
  if (outDirText.empty()) return failed(outcome, "no output folder given");
  const fs::path outDir(outDirText);
  std::error_code code;
  fs::create_directories(outDir, code);
  if (code || !fs::is_directory(outDir)) {
    return failed(outcome, "cannot make the folder " + outDir.string() +
                               (code ? ": " + code.message() : std::string(": a file is in the way")));
  }
  const std::map<std::string, Sum> listed = readManifest(outDir, outcome.warnings);

  // Edits to the files last written are found before the set is made
  // (which takes a while for the music).
  std::string error;
  if (!force) {
    for (const auto& [path, sum] : listed) {
      Kind kind = Kind::Missing;
      if (!kindOf(outDir / path, kind, error)) return failed(outcome, error);
      Sum now;
      if (kind == Kind::Plain && !sumOf(outDir / path, now, error)) return failed(outcome, error);
      if (kind == Kind::Folder || kind == Kind::Other)
        outcome.files.push_back({path, Standing::NotPlain});
      else if (kind == Kind::Plain && !(now == sum))
        outcome.files.push_back({path, Standing::Changed});
    }
    if (!outcome.files.empty()) {
      outcome.result = Result::Stopped;
      return outcome;
    }
  }

  Scratch scratch;
  {
    std::string pattern = (outDir / ".contentgen-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return failed(outcome,
                    "cannot make a scratch folder in " + outDir.string() + ": " + std::strerror(errno));
    scratch.path = pattern;
  }
  if (!writeSet(scratch.path.string(), error)) return failed(outcome, error);

  std::map<std::string, Sum> made;
  for (fs::recursive_directory_iterator it(scratch.path, code), end; !code && it != end; it.increment(code)) {
    if (it->is_regular_file(code)) made[it->path().lexically_relative(scratch.path).generic_string()] = Sum{};
  }
  if (code) return failed(outcome, "cannot list " + scratch.path.string() + ": " + code.message());

  for (auto& [path, sum] : made) {
    if (!sumOf(scratch.path / path, sum, error)) return failed(outcome, error);
    // Every folder on the way must be a folder (or a link to one).
    for (fs::path parent = fs::path(path).parent_path(); !parent.empty(); parent = parent.parent_path()) {
      const fs::path there = outDir / parent;
      if (fs::exists(there, code) && !fs::is_directory(there, code))
        return failed(outcome, "cannot make the folder " + there.string() + ": a file is in the way");
    }
    Kind kind = Kind::Missing;
    if (!kindOf(outDir / path, kind, error)) return failed(outcome, error);
    Standing standing = Standing::New;
    if (kind == Kind::Folder || kind == Kind::Other) {
      standing = Standing::NotPlain;
    } else if (kind == Kind::Plain) {
      Sum there;
      if (!sumOf(outDir / path, there, error)) return failed(outcome, error);
      const auto entry = listed.find(path);
      standing = there == sum             ? Standing::Same
                 : entry == listed.end()  ? Standing::Unknown
                 : entry->second == there ? Standing::Ours
                                          : Standing::Changed;
    }
    if (force && kind == Kind::Folder)
      return failed(outcome, (outDir / path).string() +
                                 " is a folder, where a file of the set belongs; "
                                 "contentgen does not remove folders");
    outcome.files.push_back({path, standing});
  }
  const bool conflicts = std::any_of(outcome.files.begin(), outcome.files.end(),
                                     [](const FileStanding& f) { return isConflict(f.standing); });
  if (conflicts && !force) {
    outcome.result = Result::Stopped;
    return outcome;
  }

  // The manifest lists what is in place: the new sums of the files moved or
  // already the same, the old lines of any the moves did not reach.
  std::map<std::string, Sum> entries;
  std::string moveError;
  for (const FileStanding& file : outcome.files) {
    const Sum& sum = made[file.path];
    if (file.standing == Standing::Same) {
      entries[file.path] = sum;
      continue;
    }
    if (moveError.empty()) {
      const fs::path target = outDir / file.path;
      fs::create_directories(target.parent_path(), code);
      if (code) {
        moveError = "cannot make the folder " + target.parent_path().string() + ": " + code.message();
      } else if (std::rename((scratch.path / file.path).c_str(), target.c_str()) != 0) {
        moveError = "cannot write " + target.string() + ": " + std::strerror(errno);
      } else {
        entries[file.path] = sum;
        continue;
      }
    }
    const auto entry = listed.find(file.path);
    if (entry != listed.end()) entries[file.path] = entry->second;
  }
  if (!writeManifest(scratch.path, outDir, entries, error)) return failed(outcome, error);
  if (!moveError.empty()) return failed(outcome, moveError);
  outcome.result = Result::Written;
  return outcome;
}

}  // namespace manifest
