// Access to the files a syntax script includes, so that tests can serve them from memory.
#pragma once

#include <map>
#include <string>

namespace tintora {

// Reads the whole file named by an include path. Paths are written the way scripts write
// them: the angle form joins the script folder and the name with a backslash.
class TScriptFiles {
public:
    virtual ~TScriptFiles() = default;
    // True and the file's bytes in `content`, or false when the file cannot be read.
    virtual bool ReadFile(const std::string& path, std::string& content) const = 0;
};

// Reads from the file system. A backslash in a path separates folders, as in the scripts'
// home platform, so "inc\\c.inc" opens inc/c.inc here.
class TDiskScriptFiles : public TScriptFiles {
public:
    // Files larger than this are refused instead of read into memory.
    static constexpr size_t kMaxFileSize = 16u << 20;
    bool ReadFile(const std::string& path, std::string& content) const override;
    // The path as the host file system wants it.
    static std::string NativePath(const std::string& path);
};

// Serves files from a table of path -> content; for tests and embedded scripts.
class TMemoryScriptFiles : public TScriptFiles {
public:
    void Add(const std::string& path, const std::string& content) { files_[path] = content; }
    bool ReadFile(const std::string& path, std::string& content) const override;

private:
    std::map<std::string, std::string> files_;
};

// Refuses every include (compiling untrusted text without touching the file system).
class TNoScriptFiles : public TScriptFiles {
public:
    bool ReadFile(const std::string&, std::string&) const override { return false; }
};

}  // namespace tintora
