// Access to the files a syntax script includes.
#include "script/script_files.h"

#include <sys/stat.h>

#include <fstream>

namespace tintora {

// Only backslashes change, so a path already written with forward slashes comes back as it was
// given.
std::string TDiskScriptFiles::NativePath(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

bool TDiskScriptFiles::ReadFile(const std::string& path, std::string& content) const {
    std::string native = NativePath(path);
    struct stat info {};
    // The checks use stat before opening, so an empty path, a missing file, a folder or another
    // non-regular file fails without any read.
    if (native.empty() || stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // An oversized file is refused by its reported size alone, before any bytes are read into
    // memory.
    if (static_cast<unsigned long long>(info.st_size) > kMaxFileSize) return false;
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The lookup is exact, so the path must match the stored key byte for byte, backslashes included.
bool TMemoryScriptFiles::ReadFile(const std::string& path, std::string& content) const {
    auto it = files_.find(path);
    if (it == files_.end()) return false;
    content = it->second;
    return true;
}

}  // namespace tintora
