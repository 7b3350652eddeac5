/*
 * Turns a family, size and weight into a shared face, using Pango on top of FreeType and
 * fontconfig. The public constructors all funnel into `make`, which takes the font lock, looks the
 * triple up in a process-wide cache and, on a miss, has Pango load the font to measure it. The
 * Pango context and the cache are built together on first use, so that first call also loads the
 * font configuration. A Font is just a handle on its face, and the accessors read the face without
 * locking.
 */
#include "platform/graphics/font.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/foundation/bundle.h"
#include "platform/graphics/font_face.h"

namespace platform {
namespace {

constexpr double kSystemSize = 17;

// The bundle's fonts.conf in a private configuration; the machine's own when it is missing.
FcConfig* loadFontConfig() {
    if (auto path = Bundle::main().pathForResource("fonts", "conf")) {
        FcConfig* config = FcConfigCreate();
        if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path->c_str()), FcTrue) &&
            FcConfigBuildFonts(config))
            return config;
        // Drops the half-loaded configuration before falling back. Whichever configuration is
        // returned, the caller owns one reference to it.
        FcConfigDestroy(config);
        std::fprintf(stderr, "Font: cannot load %s; using the system's font configuration\n", path->c_str());
    } else {
        std::fprintf(stderr, "Font: no fonts.conf in the bundle; using the system's font configuration\n");
    }
    return FcInitLoadConfigAndFonts();
}

struct FontSystem {
    PangoContext* context = nullptr;
    // Faces by family, size and weight; kept for the process, so a Font's face is never rebuilt.
    std::map<std::tuple<std::string, double, Font::Weight>, std::shared_ptr<const Font::Face>> faces;
};

// Called with the font lock held. Never destroyed: faces outlive every Font.
FontSystem& fontSystem() {
    static FontSystem* system = [] {
        auto* s = new FontSystem;
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FcConfig* config = loadFontConfig();
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);   // the font map holds its own reference
        s->context = pango_font_map_create_context(map);
        g_object_unref(map);       // the context holds the map
        cairo_font_options_t* options = cairo_font_options_create();
        // With hinting off here and glyph positions left unrounded below, advances stay fractional
        // and text keeps its proportions across sizes.
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(s->context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(s->context, FALSE);
        pango_context_set_language(s->context, pango_language_from_string("en-us"));
        return s;
    }();
    return *system;
}

}  // namespace

namespace graphics_internal {

// The caller holds the lock for as long as it keeps the returned object. The mutex is not
// recursive, so calling `make` while holding it would deadlock.
std::unique_lock<std::mutex> fontLock() {
    static std::mutex mutex;
    return std::unique_lock(mutex);
}

PangoContext* pangoContext() { return fontSystem().context; }

}  // namespace graphics_internal

Font::Font() : Font(system(kSystemSize)) {}

Font Font::system(double size) { return make("system", size, Weight::Regular); }
Font Font::boldSystem(double size) { return make("system", size, Weight::Bold); }

Font Font::named(std::string_view name, double size) {
    // PostScript-style names: "Family-Style".
    const auto dash = name.rfind('-');
    // The last dash splits the name: "Noto-Sans-Bold" gives family "Noto-Sans" in bold. A leading
    // dash would leave an empty family, so such a name is kept whole.
    if (dash == std::string_view::npos || dash == 0) return make(std::string(name), size, Weight::Regular);
    const std::string_view style = name.substr(dash + 1);
    return make(std::string(name.substr(0, dash)), size,
                style.find("Bold") != std::string_view::npos ? Weight::Bold : Weight::Regular);
}

Font Font::make(std::string family, double size, Weight weight) {
    // Written as a negation so that NaN is caught too. It must precede the key, since a NaN would
    // break the map's ordering.
    if (!(size > 0) || !std::isfinite(size)) size = kSystemSize;
    auto lock = graphics_internal::fontLock();
    FontSystem& system = fontSystem();
    // Copies the family, which is moved into the face further down.
    auto key = std::tuple(family, size, weight);
    if (auto it = system.faces.find(key); it != system.faces.end()) return Font(it->second);

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_weight(description, weight == Weight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size bypasses Pango's resolution scaling; 17 becomes 17 * 1024 = 17408 Pango
    // units.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    // These stand when no font loads, making the line height equal the size.
    double ascender = size, descender = 0;
    if (PangoFont* font = pango_context_load_font(system.context, description)) {
        PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
        ascender = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
        // Pango's descent is positive below the baseline. Negated, a descent of 4 with an ascent
        // of 16 gives a `lineHeight` of 16 - (-4) = 20.
        descender = -pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
        pango_font_metrics_unref(metrics);
        g_object_unref(font);
    }
    auto face = std::make_shared<const Face>(Face{std::move(family), size, weight, description, ascender, descender});
    system.faces.emplace(std::move(key), face);
    return Font(std::move(face));
}

const std::string& Font::family() const { return face_->family; }
double Font::pointSize() const { return face_->size; }
Font::Weight Font::weight() const { return face_->weight; }
Font Font::withSize(double size) const { return make(face_->family, size, face_->weight); }
double Font::ascender() const { return face_->ascender; }
double Font::descender() const { return face_->descender; }
double Font::lineHeight() const { return face_->ascender - face_->descender; }

}  // namespace platform
