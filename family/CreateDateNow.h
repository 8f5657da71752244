#pragma once
// What the CreateDate columns' default, datetime('now', 'localtime'), gives a row written now: the local time
// of the second. An import that writes the column itself gets the same text without the engine working the
// date out again for every row.
#include <cstddef>
#include <ctime>
#include <string_view>

class CreateDateNow {
public:
    std::string_view Text() {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        if (now.tv_sec != m_second) {
            m_second = now.tv_sec;
            tm local;
            localtime_r(&m_second, &local);
            m_length = std::strftime(m_text, sizeof m_text, "%Y-%m-%d %H:%M:%S", &local);
        }
        return std::string_view(m_text, m_length);
    }

private:
    time_t m_second = -1;
    char m_text[32] = {};
    size_t m_length = 0;
};
