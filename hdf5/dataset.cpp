#include "hdf5/dataset.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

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

// Where the link at path (the "<path>" of a link line "<path> -> <target>")
// leads, in this file or another.
enum class link_end { image, other, unresolved };

link_end follow_link(hid_t file, const std::string& path)
{
    hid_t dataset = try_open(file, path.c_str());
    if (dataset < 0)
        return H5Oexists_by_name(file, path.c_str(), H5P_DEFAULT) > 0 ? link_end::other : link_end::unresolved;
    const bool image = image_shaped(dataset);
    H5Dclose(dataset);
    return image ? link_end::image : link_end::other;
}

bool external_link(hid_t file, const std::string& path)
{
    H5L_info_t info;
    return H5Lget_info(file, path.c_str(), &info, H5P_DEFAULT) >= 0 && info.type == H5L_TYPE_EXTERNAL;
}

// The file an external link line names: "<path> -> <file> ( <object> )".
std::string linked_file(const std::string& line, size_t arrow)
{
    std::string target = line.substr(arrow + 4);
    const size_t object = target.rfind(" ( ");
    return object == std::string::npos ? target : target.substr(0, object);
}

// What a detector keeps beside its frames, of the frames' shape.
bool calibration_dataset(const std::string& path)
{
    const char* name = path.c_str() + path.rfind('/') + 1;
    return path.find("/detectorSpecific/") != std::string::npos || strcasecmp(name, "flatfield") == 0 ||
           strcasecmp(name, "pixel_mask") == 0;
}

bool image_line(const std::string& text)
{
    return has_image_dims(text.c_str()) ? text.find("H5T_COMPOUND") == std::string::npos
                                        : text.find("stream of opaque bytes") != std::string::npos;
}

// "Qelm: <master>: <link> -> <file>: the data file is missing".
void report_awaited(hid_t file, const image_guess& guess)
{
    const bool there = hdf5_link_target_found(file, guess.awaited_file);
    report_warning("Qelm: %s: %s -> %s: the data file %s\n", hdf5_file_path, guess.awaited_link.c_str(),
                   guess.awaited_file.c_str(), there ? "can not be read (is it still being written?)" : "is missing");
}

}  // namespace

image_guess guess_image_dataset(hid_t file)
{
    image_guess guess;
    if (!hdf5_header) return guess;
    std::string calibration;  // the first one, the guess only for a file that links to no frames
    bool links_out = false;
    for (const char* line = hdf5_header; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) break;  // a last line without a line feed is not examined
        std::string text(line, size_t(end - line));
        line = end + 1;
        const size_t arrow = text.find(" -> ");
        const bool link = arrow != std::string::npos && text.find(" =") > arrow;
        const std::string path = text.substr(0, link ? arrow : text.find(" ="));
        if (link) {
            const bool external = external_link(file, path);
            links_out = links_out || external;
            const link_end reached = follow_link(file, path);
            if (reached == link_end::unresolved && external) {
                guess.awaited_link = path;
                guess.awaited_file = linked_file(text, arrow);
                return guess;
            }
            if (reached != link_end::image) continue;
        } else if (!image_line(text)) {
            continue;
        }
        if (!calibration_dataset(path)) {
            guess.path = path;
            return guess;
        }
        if (calibration.empty()) calibration = path;
    }
    if (!links_out) guess.path = calibration;
    return guess;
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
        const image_guess guess = guess_image_dataset(file);
        if (!guess.awaited_link.empty()) {
            report_awaited(file, guess);
            return image_data_awaited;
        }
        if (!guess.path.empty()) {
            report_warning("Trying to open dataset: %s\n", guess.path.c_str());
            dataset = try_open(file, guess.path.c_str());
        }
    }
    if (dataset < 0) dataset = first_object(file);
    if (dataset < 0) report_warning("Qelm: can not open HDF5 dataset.\n");
    return dataset;
}
