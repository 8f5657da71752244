#include "platform/db/DbError.h"

namespace db {

DbError::DbError(const wxString& message, const wxString& source, const wxString& description, int code)
    : std::runtime_error(message.utf8_string()),
      m_message(message),
      m_source(source),
      m_description(description),
      m_code(code) {}

}  // namespace db
