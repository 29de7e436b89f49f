// The operating system's services on Windows: UTF-8 file names handed to the system as UTF-16,
// the command line in UTF-8, the console of the prompt that started the game, a message box
// for an error nobody would see, the user's Pictures folder, and opening the files the
// program reads.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/util/error.h"
#include "engine/platform/util/file.h"
#include "engine/platform/util/os.h"

namespace {

// UTF-8 to UTF-16, "" for a name that is not UTF-8.
std::wstring wide(const char* utf8) {
    const int n = utf8 ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0) : 0;
    if (n <= 1) return L"";
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, w.data(), n);
    w.resize(static_cast<std::size_t>(n - 1));
    return w;
}

std::string narrow(const wchar_t* utf16) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return "";
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<std::size_t>(n - 1));
    return s;
}

// The callers speak errno; Windows' own calls report through GetLastError.
int errno_from(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

bool std_handle_open(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

bool errors_seen = true;  // stderr goes to a console or a file

// A file descriptor for writing. Shared for deleting too, so that the file can be renamed
// while it is open (the recorder renames its new file into place and goes on writing).
int open_for_writing(const char* path, DWORD disposition) {
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = errno_from(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) CloseHandle(h);
    return fd;
}

}  // namespace

void os_program_start(int* argc, char*** argv) {
    // The command line in UTF-8, kept for the whole run as argv is.
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    int n = 0;
    if (wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 0; i < n; ++i) args.push_back(narrow(w[i]));
        LocalFree(w);
        for (std::string& a : args) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        *argc = n;
        *argv = pointers.data();
    }
    // The program belongs to the window subsystem, so it has no console of its own: started
    // from a command prompt, it writes into the prompt's, unless its output goes elsewhere.
    const bool out_open = std_handle_open(STD_OUTPUT_HANDLE), err_open = std_handle_open(STD_ERROR_HANDLE);
    bool attached = false;
    if ((!out_open || !err_open) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        attached = true;
        if (!out_open) std::freopen("CONOUT$", "w", stdout);
        if (!err_open) std::freopen("CONOUT$", "w", stderr);
    }
    errors_seen = err_open || attached;
}

void os_show_error(const char* title, const char* message) {
    if (errors_seen) return;
    MessageBoxW(nullptr, wide(message).c_str(), wide(title).c_str(), MB_OK | MB_ICONERROR);
}

std::string os_pictures_dir() {
    PWSTR path = nullptr;
    std::string dir;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path))) dir = narrow(path);
    CoTaskMemFree(path);
    return dir.empty() ? dir : dir + "\\";
}

std::FILE* os_fopen(const char* path, const char* mode) {
    const std::wstring name = wide(path);
    if (name.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // Windows' C library knows no "x" (a new file only, never an existing one).
    if (std::strchr(mode, 'x')) {
        const int fd =
            _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd < 0) return nullptr;
        std::FILE* f = _fdopen(fd, "wb");
        if (!f) _close(fd);
        return f;
    }
    return _wfopen(name.c_str(), wide(mode).c_str());
}

int os_remove(const char* path) { return _wremove(wide(path).c_str()); }

std::FILE* os_create_replacing(const char* path) {
    _wremove(wide(path).c_str());
    return os_fopen(path, "wbx");
}

bool os_rename_over(const char* from, const char* to) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno = errno_from(GetLastError());
    return false;
}

void os_unset_env(const char* name) { _putenv_s(name, ""); }

bool os_local_time(std::time_t t, std::tm* out) { return localtime_s(out, &t) == 0; }

void os_on_hangup(void (*)(int)) {}

OsFileKind os_file_kind(const char* path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return OsFileKind::missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? OsFileKind::directory : OsFileKind::regular;
}

int os_open_device(const char* path) { return open_for_writing(path, OPEN_EXISTING); }
int os_create_new(const char* path) { return open_for_writing(path, CREATE_NEW); }

bool os_sync(int fd) { return _commit(fd) == 0; }
int os_unlink(const char* path) { return _wunlink(wide(path).c_str()); }
long os_process_id() { return _getpid(); }

bool os_names_file(const char* path, int fd) {
    const auto held = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    HANDLE named = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND;  // gone; else cannot tell
    }
    // By the file's index alone: the two paths share a folder, and Wine gives a handle opened
    // for writing no volume serial.
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool known =
        held != INVALID_HANDLE_VALUE && GetFileInformationByHandle(held, &a) && GetFileInformationByHandle(named, &b);
    CloseHandle(named);
    return !known || (a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow);
}

// The standard streams of a program of the window subsystem are the console's it attached to
// (os_program_start), or none, and are no file numbers a file opened later could take.
int plat_guard_standard_streams() { return 0; }

std::FILE* plat_open_regular(const char* path, long max_bytes, long* length, std::string* why) {
    if (!path || !*path) return plat_fail<std::FILE*>(why, "no file name");
    const std::wstring name = wide(path);
    if (name.empty()) return plat_fail<std::FILE*>(why, "not a UTF-8 file name");
    // Opened so that a directory opens too and can be named as such; a pipe or a device (CON,
    // NUL, COM1) is refused below before a byte is read, never waited on.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return plat_fail<std::FILE*>(why, std::strerror(errno_from(GetLastError())));
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) {
        CloseHandle(h);
        return plat_fail<std::FILE*>(why, "not a regular file");
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        CloseHandle(h);
        return plat_fail<std::FILE*>(why, "a directory, not a file");
    }
    const long long size = static_cast<long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    if (size > max_bytes) {
        CloseHandle(h);
        return plat_fail<std::FILE*>(
            why, "too large (" + std::to_string(size) + " bytes, at most " + std::to_string(max_bytes) + ")");
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return plat_fail<std::FILE*>(why, std::strerror(errno));
    }
    std::FILE* fp = _fdopen(fd, "rb");
    if (!fp) {
        const int err = errno;
        _close(fd);
        return plat_fail<std::FILE*>(why, std::strerror(err));
    }
    if (length) *length = static_cast<long>(size);
    return fp;
}
