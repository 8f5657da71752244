#include "platform/canvas/TextLayouts.h"

#include <algorithm>
#include <cairo.h>
#include <functional>
#include <pango/pangocairo.h>
#include <wx/fontutil.h>
#include <wx/string.h>

namespace pf {
namespace {

// Contexts are few (a window, a bitmap, text turned by an angle); fonts a few per figure style.
const size_t kMaxStates = 8;
const size_t kMaxFonts = 64;

// A laid-out line of twenty characters with its items and glyphs takes about 1.5 KB, most of it fixed; the
// estimate rounds up and adds the cache's own entry.
size_t EstimatedBytes(size_t utf8Length) {
    return 1280 + 40 * utf8Length;
}

}  // namespace

size_t TextLayouts::KeyHash::operator()(const KeyView& k) const {
    const size_t h = std::hash<std::wstring_view>()(k.text);
    return h ^ (static_cast<size_t>(k.state) * 0x9E3779B97F4A7C15u) ^ (static_cast<size_t>(k.font) << 17);
}

TextLayouts::TextLayouts(size_t budget)
    : m_budget(budget),
      m_surfaceOptions(cairo_font_options_create()),
      m_setOptions(cairo_font_options_create()) {}

TextLayouts::~TextLayouts() {
    ForgetStates();
    cairo_font_options_destroy(m_surfaceOptions);
    cairo_font_options_destroy(m_setOptions);
}

TextLayouts& TextLayouts::Shared() {
    static TextLayouts shared(kSharedBudget);
    return shared;
}

void TextLayouts::ForgetLayouts() {
    for (auto& [key, entry] : m_layouts)
        g_object_unref(entry.layout);
    m_layouts.clear();
    m_bytes = 0;
}

void TextLayouts::Shrink() {
    // Down to three quarters of the budget, the least recently used first: one sort of the use counts now
    // and then, rather than an order of use kept up at every use. The layout used last always stays.
    std::vector<std::pair<unsigned long long, size_t>> uses;
    uses.reserve(m_layouts.size());
    for (const auto& [key, entry] : m_layouts)
        uses.emplace_back(entry.used, entry.bytes);
    std::sort(uses.begin(), uses.end());
    size_t bytes = m_bytes;
    unsigned long long oldest = 0;  // layouts used at this count or before go
    for (size_t i = 0; i + 1 < uses.size() && bytes > m_budget / 4 * 3; ++i) {
        bytes -= uses[i].second;
        oldest = uses[i].first;
    }
    std::erase_if(m_layouts, [&](const auto& item) {
        if (item.second.used > oldest)
            return false;
        m_bytes -= item.second.bytes;
        g_object_unref(item.second.layout);
        return true;
    });
}

void TextLayouts::ForgetStates() {
    ForgetLayouts();
    for (State& s : m_states) {
        g_object_unref(s.context);
        cairo_font_options_destroy(s.options);
    }
    m_states.clear();
    m_lastState = -1;
}

void TextLayouts::Clear() {
    ForgetStates();
    m_fonts.clear();
    m_lastFont = -1;
}

int TextLayouts::StateOf(cairo_t* cr) {
    // A changed default font map (the font configuration changed) makes new layouts on another map.
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    if (fontMap != m_fontMap) {
        ForgetStates();
        m_fontMap = fontMap;
    }
    // What a pango context takes from a cairo context: the options of the surface with those set on the
    // context over them, and the transformation less its translation.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_get_font_options(cairo_get_target(cr), m_surfaceOptions);
    cairo_get_font_options(cr, m_setOptions);
    cairo_font_options_merge(m_surfaceOptions, m_setOptions);
    const auto same = [&](const State& s) {
        return s.xx == m.xx && s.yx == m.yx && s.xy == m.xy && s.yy == m.yy &&
               cairo_font_options_equal(s.options, m_surfaceOptions);
    };
    if (m_lastState >= 0 && same(m_states[m_lastState]))
        return m_lastState;
    for (size_t i = 0; i < m_states.size(); ++i)
        if (same(m_states[i]))
            return m_lastState = static_cast<int>(i);
    if (m_states.size() >= kMaxStates)
        ForgetStates();
    // A context made from the cairo context, as pango_cairo_create_layout makes one for every layout.
    PangoContext* context = pango_cairo_create_context(cr);
    // Glyphs placed at fractions of a pixel: rounded to whole ones, a line's width would not follow the
    // scale.
    pango_context_set_round_glyph_positions(context, FALSE);
    m_states.push_back(State{cairo_font_options_copy(m_surfaceOptions), m.xx, m.yx, m.xy, m.yy, context});
    return m_lastState = static_cast<int>(m_states.size() - 1);
}

int TextLayouts::FontOf(const wxFont& font, bool drawing) {
    const bool attributes = drawing && (font.GetUnderlined() || font.GetStrikethrough());
    const auto same = [&](const LaidOutFont& f) {
        if (f.attributes != attributes)
            return false;
        if (f.font.GetRefData() == font.GetRefData())
            return true;
        if (attributes && (f.font.GetUnderlined() != font.GetUnderlined() ||
                           f.font.GetStrikethrough() != font.GetStrikethrough()))
            return false;
        return pango_font_description_equal(f.font.GetNativeFontInfo()->description,
                                            font.GetNativeFontInfo()->description) != 0;
    };
    if (m_lastFont >= 0 && same(m_fonts[m_lastFont]))
        return m_lastFont;
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (same(m_fonts[i]))
            return m_lastFont = static_cast<int>(i);
    if (m_fonts.size() >= kMaxFonts) {
        ForgetLayouts();
        m_fonts.clear();
    }
    m_fonts.push_back(LaidOutFont{font, attributes});
    return m_lastFont = static_cast<int>(m_fonts.size() - 1);
}

PangoLayout* TextLayouts::Find(cairo_t* cr, const wxFont& font, bool drawing, const wxString& text) {
    const int state = StateOf(cr);
    const int laidOut = FontOf(font, drawing);
    const auto found =
        m_layouts.find(KeyView{state, laidOut, std::wstring_view(text.wc_str(), text.length())});
    if (found != m_layouts.end()) {
        found->second.used = ++m_uses;
        return found->second.layout;
    }

    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (!utf8.data())
        return nullptr;
    PangoLayout* layout = pango_layout_new(m_states[state].context);
    pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
    if (m_fonts[laidOut].attributes)
        font.GTKSetPangoAttrs(layout);
    const size_t bytes = EstimatedBytes(utf8.length());
    m_layouts.emplace(Key{state, laidOut, std::wstring(text.wc_str(), text.length())},
                      Entry{layout, bytes, ++m_uses});
    m_bytes += bytes;
    if (m_bytes > m_budget)
        Shrink();
    return layout;
}

}  // namespace pf
