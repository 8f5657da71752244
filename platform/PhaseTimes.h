#pragma once
// Where a long job's time went: the wall time between one mark and the next, summed under the name of the
// phase that ended, the phases in the order they first ended. The bulk jobs keep one so that their benchmarks
// can say which part grew; a mark is one reading of the steady clock, cheap enough for once per row.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class PhaseTimes {
public:
    PhaseTimes() : m_last(Clock::now()) {}

    // Starts counting afresh from now; the sums so far are kept.
    void Restart() { m_last = Clock::now(); }

    // The time since the last mark goes to the phase (a literal: phases are told apart by their name's
    // address first, their text only when that misses).
    void Mark(const char* phase) {
        const Clock::time_point now = Clock::now();
        Phase& p = Find(phase);
        p.seconds += std::chrono::duration<double>(now - m_last).count();
        m_last = now;
    }

    // Takes in the phases of a part run by someone else since this one's last mark; counting goes on from
    // that part's last mark.
    void Add(const PhaseTimes& part) {
        for (const Phase& p : part.m_phases)
            Find(p.name).seconds += p.seconds;
        m_last = part.m_last;
    }

    double Seconds(const std::string& phase) const {
        for (const Phase& p : m_phases)
            if (phase == p.name)
                return p.seconds;
        return 0;
    }

    // "read 0.41 s, insert 1.20 s, ..."
    std::string Summary() const {
        std::string text;
        char figure[32];
        for (const Phase& p : m_phases) {
            std::snprintf(figure, sizeof figure, " %.2f s", p.seconds);
            text += (text.empty() ? "" : ", ") + std::string(p.name) + figure;
        }
        return text;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Phase {
        const char* name;
        double seconds;
    };

    Phase& Find(const char* phase) {
        for (Phase& p : m_phases)
            if (p.name == phase)
                return p;
        for (Phase& p : m_phases)
            if (std::string_view(p.name) == phase)
                return p;
        m_phases.push_back({phase, 0});
        return m_phases.back();
    }

    Clock::time_point m_last;
    std::vector<Phase> m_phases;
};

}  // namespace pf
