#include "core/module_file.h"

#include <elf.h>
#include <endian.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/checked_size.h"

namespace {

#if __BYTE_ORDER == __LITTLE_ENDIAN
constexpr unsigned char native_data = ELFDATA2LSB;
#else
constexpr unsigned char native_data = ELFDATA2MSB;
#endif
constexpr unsigned char native_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// count bytes at offset, all of them, or false.
bool read_at(int fd, void* out, uint64_t count, uint64_t offset)
{
    auto* bytes = static_cast<unsigned char*>(out);
    while (count > 0) {
        const ssize_t got = pread(fd, bytes, size_t(count), off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        count -= uint64_t(got);
        offset += uint64_t(got);
    }
    return true;
}

bool within(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// A table of count entries of Entry at offset, each entry_size bytes long; false
// when the entries are not of that size or the table does not lie in the file.
template <typename Entry>
bool read_table(int fd, uint64_t offset, uint64_t count, uint64_t entry_size, uint64_t size, std::vector<Entry>& table)
{
    int64_t bytes = 0;
    if (entry_size != sizeof(Entry) || !checked_size({int64_t(count), int64_t(sizeof(Entry))}, int64_t(size), bytes) ||
        !within(offset, uint64_t(bytes), size))
        return false;
    table.resize(size_t(count));
    return count == 0 || read_at(fd, table.data(), uint64_t(bytes), offset);
}

}  // namespace

const char* module_file_fault(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file";
    const uint64_t size = uint64_t(st.st_size);
    ElfW(Ehdr) header;
    if (size < sizeof header || !read_at(fd, &header, sizeof header, 0)) return "cut short: no whole ELF header";
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
    if (header.e_ident[EI_CLASS] != native_class || header.e_ident[EI_DATA] != native_data || header.e_type != ET_DYN)
        return "not a shared object for this machine";
    std::vector<ElfW(Phdr)> segments;
    if (!read_table(fd, header.e_phoff, header.e_phnum, header.e_phentsize, size, segments))
        return "cut short: the program headers end past the end of the file";
    for (const ElfW(Phdr)& segment : segments)
        if (!within(segment.p_offset, segment.p_filesz, size))
            return "cut short: a segment ends past the end of the file";
    if (header.e_shoff == 0) return nullptr;  // no section headers: the loader reads none
    // With 0 sections named, the count (when there are very many) is the first section's size.
    uint64_t sections = header.e_shnum;
    std::vector<ElfW(Shdr)> table;
    if (sections == 0) {
        if (!read_table(fd, header.e_shoff, 1, header.e_shentsize, size, table))
            return "cut short: the section headers end past the end of the file";
        sections = table[0].sh_size;
    }
    if (!read_table(fd, header.e_shoff, sections, header.e_shentsize, size, table))
        return "cut short: the section headers end past the end of the file";
    for (const ElfW(Shdr)& section : table)
        if (section.sh_type != SHT_NOBITS && !within(section.sh_offset, section.sh_size, size))
            return "cut short: a section ends past the end of the file";
    return nullptr;
}
