#include "hdf5/dataset.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/file_names.h"
#include "core/messages.h"
#include "core/pixel_mask.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "hdf5/header_lines.h"
#include "hdf5/link_targets.h"
#include "hdf5/state.h"

namespace {

hid_t try_open(hid_t file, const char* name)
{
    return name[0] ? open_hdf5_dataset(file, name) : -1;
}

hid_t found(hid_t file, const char* name)
{
    report_warning("Found Dataset %s\n", name);
    return try_open(file, name);
}

// A dataset line ("\n<name> =") or a link line ("\n<name> ->") of the header text.
bool header_lists(const char* name)
{
    if (!hdf5_header) return false;
    std::string line = std::string("\n") + name;
    return std::strstr(hdf5_header, (line + " =").c_str()) || std::strstr(hdf5_header, (line + " ->").c_str());
}

hid_t from_candidates(hid_t file)
{
    for (int slot = 0; slot < hdf5_dataset_slots; ++slot) {
        if (slot > 0 && info_dataset_chosen == 1) break;
        const char* name = hdf5_dataset_names[slot];
        if (!name[0]) continue;
        if (verbose) trace("Looking for Dataset: %s\n", name);
        hid_t dataset = -1;
        if ((slot < 2 && debug) || hdf5_header_failed) {  // without a header text the names are tried as they are
            dataset = try_open(file, name);
            if (dataset >= 0) report_warning("Found Dataset %s\n", name);
        } else if (header_lists(name)) {
            dataset = found(file, name);
        }
        if (dataset >= 0) return dataset;
    }
    return -1;
}

// The first object of the sorted text: its second word when the first is the root "/".
hid_t first_object(hid_t file)
{
    if (!hdf5_header) return -1;
    std::string words[2];
    const char* p = hdf5_header;
    for (std::string& word : words) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) word += *p++;
    }
    const std::string& name = words[0] == "/" ? words[1] : words[0];
    return name.empty() ? -1 : try_open(file, name.c_str());
}

// What the header line of a dataset would say: rank 2 or more and not
// compound, or a packed image stored as opaque bytes.
bool image_shaped(hid_t dataset)
{
    hid_t space = H5Dget_space(dataset);
    hid_t type = H5Dget_type(dataset);
    const int rank = space < 0 ? -1 : H5Sget_simple_extent_ndims(space);
    const H5T_class_t cls = type < 0 ? H5T_NO_CLASS : H5Tget_class(type);
    bool shaped = rank > 1 && cls != H5T_NO_CLASS && cls != H5T_COMPOUND;
    if (rank == 1 && cls == H5T_OPAQUE) {
        char* tag = H5Tget_tag(type);
        shaped = tag && std::strstr(tag, "stream of opaque bytes");
        if (tag) H5free_memory(tag);
    }
    if (type >= 0) H5Tclose(type);
    if (space >= 0) H5Sclose(space);
    return shaped;
}

// Whether the link at path (the "<path>" of a link line "<path> -> <target>")
// leads to an image-shaped dataset, in this file or another.
bool links_to_image(hid_t file, const std::string& path)
{
    hid_t dataset = try_open(file, path.c_str());
    if (dataset < 0) return false;
    const bool image = image_shaped(dataset);
    H5Dclose(dataset);
    return image;
}

}  // namespace

std::string guess_image_dataset(hid_t file)
{
    if (!hdf5_header) return "";
    for (const char* line = hdf5_header; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) break;  // a last line without a line feed is not examined
        std::string text(line, size_t(end - line));
        line = end + 1;
        const size_t link = text.find(" -> ");
        if (link != std::string::npos && text.find(" =") > link) {
            if (links_to_image(file, text.substr(0, link))) return text.substr(0, link);
            continue;
        }
        bool image = has_image_dims(text.c_str()) ? text.find("H5T_COMPOUND") == std::string::npos
                                                  : text.find("stream of opaque bytes") != std::string::npos;
        if (!image) continue;
        size_t cut = text.find(" =");
        return cut == std::string::npos ? text : text.substr(0, cut);
    }
    return "";
}

hid_t open_image_dataset(hid_t file)
{
    hid_t dataset = -1;
    if (pixel_mask_mode == 2) {
        dataset = try_open(file, pixel_mask_dataset);
        if (dataset >= 0) report_warning("Found Dataset %s\n", pixel_mask_dataset);
    }
    if (dataset < 0) dataset = from_candidates(file);
    if (dataset < 0) {
        std::string guess = guess_image_dataset(file);
        if (!guess.empty()) {
            report_warning("Trying to open dataset: %s\n", guess.c_str());
            dataset = try_open(file, guess.c_str());
        }
    }
    if (dataset < 0) dataset = first_object(file);
    if (dataset < 0) report_warning("Qelm: can not open HDF5 dataset.\n");
    return dataset;
}
