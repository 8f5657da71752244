#include "family/RowText.h"

std::optional<std::string_view> RowText::StoredUtf8() const {
    // A blob's bytes are not asked for as text: that would change how a later read of it as a value goes.
    if (!m_textColumn || m_row->FieldIsBlob(m_column))
        return std::nullopt;
    const std::string_view bytes = m_row->FieldUtf8(m_column);
    return bytes.data() ? bytes : std::string_view("", 0);
}

wxString RowText::StoredText() const {
    return db::VariantToString(Value());
}

db::Value RowText::Value() const {
    return m_row->Field(m_column);
}
