#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/messages.h"

namespace {

// ".NAME.XXXXXX" in path's directory: hidden from directory listings, and
// beside the target so that the final rename or link stays on one file system.
std::string temporary_template(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const std::string dir(path, slash ? size_t(slash - path + 1) : 0);
    return dir + "." + (slash ? slash + 1 : path) + ".XXXXXX";
}

// Gives the temporary file its name without ever replacing one: a file
// system without RENAME_NOREPLACE gets a hard link, which refuses the same.
int move_without_replacing(const char* temporary, const char* path)
{
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (link(temporary, path) != 0) return errno;
    unlink(temporary);
    return 0;
}

}  // namespace

int open_output_file(output_file& out, const char* path, existing_output rule)
{
    out.path = path;
    out.rule = rule;
    out.stream = nullptr;
    out.temporary = temporary_template(path);
    // mkostemp makes the file exclusively with mode 0600; the umask decides
    // the final mode as it would for a plain create.
    const int fd = mkostemp(&out.temporary[0], O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        out.temporary.clear();
        return error;
    }
    fchmod(fd, created_file_mode());
    out.stream = fdopen(fd, "w+b");
    if (!out.stream) {
        const int error = errno;
        close(fd);
        discard_output_file(out);
        return error;
    }
    return 0;
}

int publish_output_file(output_file& out)
{
    int error = 0;
    errno = 0;
    if (out.stream) {
        if (std::fflush(out.stream) != 0 || std::ferror(out.stream)) error = errno ? errno : EIO;
        if (std::fclose(out.stream) != 0 && error == 0) error = errno;
        out.stream = nullptr;
    }
    if (error == 0) {
        if (out.rule == existing_output::replace)
            error = rename(out.temporary.c_str(), out.path.c_str()) == 0 ? 0 : errno;
        else
            error = move_without_replacing(out.temporary.c_str(), out.path.c_str());
    }
    if (error != 0) {
        discard_output_file(out);
        return error;
    }
    out.temporary.clear();
    return 0;
}

void discard_output_file(output_file& out)
{
    if (out.stream) std::fclose(out.stream);
    out.stream = nullptr;
    if (!out.temporary.empty()) unlink(out.temporary.c_str());
    out.temporary.clear();
}

void say_not_published(const char* path, int error)
{
    if (error == EEXIST)
        report_warning("Qelm will not overwrite existing file %s\n", path);
    else
        report_warning("error: can not write %s: %s\n", path, std::strerror(error));
}

bool output_path_taken(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

bool refuse_existing_output(const char* path)
{
    if (!output_path_taken(path)) return false;
    say_not_published(path, EEXIST);
    return true;
}

replace_outcome replace_file(const char* name, const std::string& text)
{
    output_file out;
    const int error = open_output_file(out, name, existing_output::replace);
    if (error != 0) return {error, false};
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out.stream) != text.size()) {
        const int failed = errno ? errno : EIO;
        discard_output_file(out);
        return {failed, true};
    }
    return {publish_output_file(out), true};
}
