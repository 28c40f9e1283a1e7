/*
 * Rewrites file names in place: a leading tilde is resolved through HOME or the password database,
 * and names are cut down to a base, directory or extension. The buffer form of expand_tilde copies
 * the text to a string, lets the string form do the work and writes back only on success, so a
 * refused expansion leaves the caller's text alone. Only dirname_static keeps its result here, in
 * one buffer that every call shares.
 */
#include "core/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "core/text.h"

namespace {

constexpr size_t max_user_name = 127;  // characters of a "~user" name looked up
char dirname_buffer[256];              // dirname_static's result

// Cuts suffix off name when name is longer than min_length and ends with it.
void drop_suffix(char* name, size_t min_length, const char* suffix)
{
    const size_t length = std::strlen(name);
    if (length > min_length && ends_with(name, suffix))
        name[length - std::strlen(suffix)] = '\0';
}

// A home directory from the password database, by user name or (name null)
// for the running user; reentrant lookups, with a buffer grown on ERANGE.
bool home_from_passwd(const char* name, std::string& home)
{
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = name ? getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found)
                               : getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // The buffer doubles from 1024 bytes up to 1 MiB; ERANGE at that size counts as failure.
        if (error == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A lookup without a match returns 0 and leaves found null, so both are tested.
        if (error || !found || !found->pw_dir) return false;
        // pw_dir points into buffer, which goes away on return, so the text is copied.
        home = found->pw_dir;
        return true;
    }
}

// "~user[/rest]": the user's home directory, "/" unless rest begins with one, rest.
bool expand_user(std::string& path)
{
    // For "~bob/x" slash is 4, user is "bob" and rest is "/x".
    const size_t slash = path.find('/');
    const size_t name_end = slash == std::string::npos ? path.size() : slash;
    const std::string user = path.substr(1, name_end - 1);
    std::string home;
    if (user.size() > max_user_name || !home_from_passwd(user.c_str(), home)) {
        report_warning("Unknown user: %s", user.c_str());
        return false;
    }
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash);
    std::string expanded = home;
    if (rest.empty() || rest[0] != '/') expanded += '/';
    expanded += rest;
    if (!fits_name(expanded)) return false;
    path = expanded;
    return true;
}

}  // namespace

int32_t is_directory_entry(char* path, size_t size)
{
    std::string text;
    if (!read_text(path, size, text) || text.empty()) return 0;
    expand_tilde(path, size);
    size_t length = std::strlen(path);
    // The order matters: "dir@*" loses both marks, "dir*@" only the "@".
    if (length > 1 && path[length - 1] == '*') path[--length] = '\0';
    if (length > 1 && path[length - 1] == '@') path[--length] = '\0';
    return is_directory(path);
}

bool expand_tilde(std::string& path)
{
    if (path.empty() || path[0] != '~' || !fits_name(path)) return false;
    if (path.size() > 1 && path[1] != '/') return expand_user(path);
    std::string home;
    if (const char* variable = std::getenv("HOME"))
        home = variable;
    else if (!home_from_passwd(nullptr, home))
        return false;
    // With HOME "/home/u", "~/x" becomes "/home/u/x" and "~" becomes "/home/u", without the final
    // slash that expand_user adds.
    const std::string expanded = home + path.substr(1);
    if (!fits_name(expanded)) return false;
    path = expanded;
    return true;
}

void expand_tilde(char* path, size_t size)
{
    std::string text;
    if (read_text(path, size, text) && expand_tilde(text))
        write_text(text, path, size);
}

char* file_basename(char* path)
{
    char* slash = path ? std::strrchr(path, '/') : nullptr;
    if (!slash) return nullptr;
    // Source and target overlap, hence memmove; the extra byte is the terminator.
    std::memmove(path, slash + 1, std::strlen(slash + 1) + 1);
    return path;
}

void basename_no_ext(char* path)
{
    if (!path) return;
    file_basename(path);
    if (char* dot = std::strchr(path, '.')) *dot = '\0';
}

void collapse_slashes(char* path)
{
    if (!path || std::strlen(path) < 2) return;
    char* out = path;
    // out never gets ahead of in, so the text can be squeezed within its own buffer.
    for (const char* in = path; *in; ++in)
        if (*in != '/' || out == path || out[-1] != '/') *out++ = *in;
    *out = '\0';
}

void directory_part(char* path)
{
    if (!path) return;
    collapse_slashes(path);
    char* slash = std::strrchr(path, '/');
    if (!slash)
        path[0] = '\0';
    else if (slash == path)
        path[1] = '\0';
    else
        *slash = '\0';
}

const char* dirname_static(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    std::string directory = ".";
    // A null path also gives a null slash, equal to path; the second test keeps "." for it.
    if (slash == path && slash)
        directory = "/";
    else if (slash)
        directory.assign(path, slash);
    if (!write_text(directory, dirname_buffer, sizeof dirname_buffer)) dirname_buffer[0] = '\0';
    return dirname_buffer;
}

void file_extension(char* name)
{
    if (!name) return;
    // Each suffix is tried once, in this order: "a.img.gz.Z" ends as "img", but "a.img.Z.gz" as
    // "Z". The minimum lengths keep a name that is nothing but the suffix.
    drop_suffix(name, 2, ".Z");
    drop_suffix(name, 3, ".gz");
    drop_suffix(name, 3, ".bz");
    drop_suffix(name, 4, ".bz2");
    const char* dot = std::strrchr(name, '.');
    // In "run.1/image" the last dot belongs to a directory, so there is no extension.
    if (!dot || std::strchr(dot, '/')) {
        name[0] = '\0';
        return;
    }
    std::memmove(name, dot + 1, std::strlen(dot + 1) + 1);
}
