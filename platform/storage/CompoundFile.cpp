#include "platform/storage/CompoundFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>

#include "platform/AtomicFile.h"

namespace pf {

namespace {

const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

wxString TakeError(GError* error, const wxString& fallback) {
    if (!error)
        return fallback;
    const wxString text = wxString::FromUTF8(error->message);
    g_error_free(error);
    return text;
}

}  // namespace

bool IsCompoundFile(const wxString& path) {
    std::FILE* file = std::fopen(path.utf8_string().c_str(), "rb");
    if (!file)
        return false;
    unsigned char head[sizeof kSignature] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0;
}

struct CompoundFileReader::Handles {
    GsfInput* source = nullptr;
    GsfInfile* root = nullptr;
};

CompoundFileReader::CompoundFileReader() : m_handles(new Handles) {}

CompoundFileReader::~CompoundFileReader() {
    if (m_handles->root)
        g_object_unref(m_handles->root);
    if (m_handles->source)
        g_object_unref(m_handles->source);
    delete m_handles;
}

bool CompoundFileReader::Open(const wxString& path) {
    InitGsf();
    GError* error = nullptr;
    m_handles->source = gsf_input_stdio_new(path.utf8_string().c_str(), &error);
    if (!m_handles->source) {
        m_error = TakeError(error, "The file cannot be read.");
        return false;
    }
    m_handles->root = gsf_infile_msole_new(m_handles->source, &error);
    if (!m_handles->root) {
        m_error = TakeError(error, "The file is no compound file.");
        return false;
    }
    return true;
}

bool CompoundFileReader::HasStream(const std::string& name) const {
    if (!m_handles->root)
        return false;
    GsfInput* child = gsf_infile_child_by_name(m_handles->root, name.c_str());
    if (!child)
        return false;
    const bool stream = gsf_infile_num_children(GSF_INFILE(child)) < 0;
    g_object_unref(child);
    return stream;
}

bool CompoundFileReader::ReadStream(const std::string& name, std::string* bytes, size_t maxBytes) {
    bytes->clear();
    GsfInput* child = m_handles->root ? gsf_infile_child_by_name(m_handles->root, name.c_str()) : nullptr;
    if (!child) {
        m_error = wxString::Format("The file has no stream %s.", wxString::FromUTF8(name));
        return false;
    }
    bool ok = false;
    const gsf_off_t size = gsf_input_size(child);
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        m_error = wxString::Format("The stream %s is larger than it can be.", wxString::FromUTF8(name));
    } else {
        bytes->resize(static_cast<size_t>(size));
        ok = size == 0 || gsf_input_read(child, static_cast<size_t>(size),
                                         reinterpret_cast<guint8*>(bytes->data())) != nullptr;
        if (!ok) {
            bytes->clear();
            m_error = wxString::Format("The stream %s ends early.", wxString::FromUTF8(name));
        }
    }
    g_object_unref(child);
    return ok;
}

std::vector<std::string> CompoundFileReader::StorageNames() const {
    std::vector<std::string> names;
    if (!m_handles->root)
        return names;
    const int count = gsf_infile_num_children(m_handles->root);
    for (int i = 0; i < count; ++i) {
        GsfInput* child = gsf_infile_child_by_index(m_handles->root, i);
        if (!child)
            continue;
        if (gsf_infile_num_children(GSF_INFILE(child)) >= 0)
            if (const char* name = gsf_infile_name_by_index(m_handles->root, i))
                names.emplace_back(name);
        g_object_unref(child);
    }
    return names;
}

void CompoundFileWriter::SetStream(const std::string& name, std::string bytes) {
    const auto it = std::find_if(m_streams.begin(), m_streams.end(),
                                 [&](const auto& stream) { return stream.first == name; });
    if (it != m_streams.end())
        it->second = std::move(bytes);
    else
        m_streams.emplace_back(name, std::move(bytes));
}

const std::string* CompoundFileWriter::FindStream(const std::string& name) const {
    for (const auto& stream : m_streams)
        if (stream.first == name)
            return &stream.second;
    return nullptr;
}

bool CompoundFileWriter::Commit(const wxString& path) {
    InitGsf();
    wxString producerError;
    auto produce = [&](const wxString& tempPath) {
        GError* error = nullptr;
        GsfOutput* sink = gsf_output_stdio_new(tempPath.utf8_string().c_str(), &error);
        if (!sink) {
            producerError = TakeError(error, "The file cannot be created.");
            return false;
        }
        GsfOutfile* root = gsf_outfile_msole_new(sink);
        g_object_unref(sink);  // the compound file holds its own reference
        if (!root) {
            producerError = "The compound file cannot be made.";
            return false;
        }
        bool ok = true;
        for (const auto& [name, bytes] : m_streams) {
            GsfOutput* child = gsf_outfile_new_child(root, name.c_str(), FALSE);
            if (!child) {
                ok = false;
                break;
            }
            const bool written =
                bytes.empty() ||
                gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
            const bool closed = gsf_output_close(child);
            g_object_unref(child);
            if (!written || !closed) {
                ok = false;
                break;
            }
        }
        const bool closed = gsf_output_close(GSF_OUTPUT(root));
        if ((!ok || !closed) && producerError.empty()) {
            const GError* error = gsf_output_error(GSF_OUTPUT(root));
            producerError =
                error ? wxString::FromUTF8(error->message) : wxString("The file cannot be written.");
        }
        g_object_unref(root);
        return ok && closed;
    };
    wxString error;
    if (ReplaceFileWith(path, produce, &error))
        return true;
    m_error = producerError.empty() ? error : producerError;
    return false;
}

}  // namespace pf
