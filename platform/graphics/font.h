// Fonts: a family, a size in points and a weight, resolved through the project's fontconfig file
// (resources/fonts.conf) so that metrics are the same on every machine. Values; cheap to copy;
// thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Font {
public:
    enum class Weight { Regular, Bold };

    // The system font (17 points).
    Font();
    static Font system(double size);
    static Font boldSystem(double size);
    // A family by name ("Helvetica", "Helvetica-Bold", "Noto Sans CJK SC"); a "-Bold" suffix
    // selects the bold weight.
    static Font named(std::string_view name, double size);

    const std::string& family() const;
    double pointSize() const;
    Weight weight() const;
    bool isBold() const { return weight() == Weight::Bold; }
    Font withSize(double size) const;

    // Metrics in points: the descender is negative, as the platform gives it; the line height,
    // ascender - descender, is the height of one line of text in this font.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    friend bool operator==(const Font& a, const Font& b) { return a.face_ == b.face_; }

    // The resolved face, shared by every Font of the same family, size and weight.
    struct Face;
    const Face& face() const { return *face_; }

private:
    explicit Font(std::shared_ptr<const Face> face) : face_(std::move(face)) {}
    static Font make(std::string family, double size, Weight weight);
    std::shared_ptr<const Face> face_;
};

}  // namespace platform
