// The loaders read files by name: each fuzz input is written to a scratch file (in memory
// where /dev/shm is writable) that is gone again when the input is done.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

class FuzzInputFile {
public:
    FuzzInputFile(const char* name, const std::uint8_t* data, std::size_t size) {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = std::string(dir) + "/zorblets_fuzz_" + std::to_string(getpid()) + "_" + name;
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) return;
        const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
        ok_ = std::fclose(f) == 0 && written;
    }
    ~FuzzInputFile() { std::remove(path_.c_str()); }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // The file holding the input, or null when it could not be written.
    const char* path() const { return ok_ ? path_.c_str() : nullptr; }

private:
    std::string path_;
    bool ok_ = false;
};
