/*
 * Turns colours and pixel sizes into complete style values and hands them to controls. A named
 * colouring goes through apply_coloring to apply_toy_button, which has toy_button_style build the
 * four button states and passes the result to hand_over; titles and scroll areas end in the same
 * step. Nothing is kept between calls, so they can come in any order, and a changed colour shows
 * up in a style when that style is built again. Colour arithmetic runs on Rgba, while the finished
 * styles carry QColor.
 */
#include "ui/KidsUITheme.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace gw {

namespace {

QColor q(const Rgba& c) {
    return c.to_qcolor();
}

// darken works on Rgba, so a QColor makes the round trip through here and q(). Alpha travels
// along, which keeps a translucent colour translucent.
Rgba rgba(const QColor& c) {
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
            static_cast<float>(c.blueF()), static_cast<float>(c.alphaF())};
}

// Hands a style to a control's property; a control that is gone gets nothing.
void hand_over(QObject* control, const char* property, const QVariant& style) {
    if (control == nullptr) {
        return;
    }
    // The name has to match a property the control declares: for an unknown name
    // QObject::setProperty stores a dynamic property instead.
    control->setProperty(property, style);
}

} // namespace

double StatBarStyle::fraction() const {
    const double range = maximum - minimum;
    // An empty or reversed range would divide by zero or flip the sign, so it counts as an empty
    // bar. For a range of 0 to 50, a value of 20 gives 0.4 and a value of 60 is held at 1.
    if (range <= 0.0) {
        return 0.0;
    }
    return std::clamp((value - minimum) / range, 0.0, 1.0);
}

ButtonColoring KidsUITheme::coloring(const Rgba& background, const Rgba& hover, const Rgba& border,
                                     const Rgba& text) {
    return {q(background), q(hover), q(border), q(text)};
}

ButtonColoring KidsUITheme::go() {
    return coloring({0.11f, 0.78f, 0.42f}, {0.18f, 0.86f, 0.5f}, {0.52f, 0.98f, 0.72f});
}
// The one colouring here whose border is darker than its background; the others have a lighter
// border.
ButtonColoring KidsUITheme::sign_in_go() {
    return coloring({0.14f, 0.78f, 0.38f}, {0.22f, 0.88f, 0.46f}, {0.05f, 0.48f, 0.2f});
}
ButtonColoring KidsUITheme::primary() {
    return coloring({0.98f, 0.56f, 0.12f}, {1.0f, 0.66f, 0.22f}, {1.0f, 0.88f, 0.48f});
}
ButtonColoring KidsUITheme::accent() {
    return coloring({0.08f, 0.62f, 0.96f}, {0.18f, 0.72f, 1.0f}, {0.62f, 0.94f, 1.0f});
}
ButtonColoring KidsUITheme::danger() {
    return coloring({0.84f, 0.24f, 0.3f}, {0.94f, 0.34f, 0.38f}, {1.0f, 0.62f, 0.66f});
}
ButtonColoring KidsUITheme::cancel() {
    return coloring({0.24f, 0.36f, 0.54f}, {0.32f, 0.46f, 0.64f}, {0.52f, 0.68f, 0.86f});
}
// Shares background and hover with accent(), so the golden border alone sets an active tab apart
// from an accent button. Change the two together if they are to keep matching.
ButtonColoring KidsUITheme::active_tab() {
    return coloring({0.08f, 0.62f, 0.96f}, {0.18f, 0.72f, 1.0f}, {1.0f, 0.86f, 0.32f});
}
ButtonColoring KidsUITheme::inactive_tab() {
    return coloring({0.08f, 0.28f, 0.54f}, {0.14f, 0.38f, 0.66f}, {0.28f, 0.62f, 0.9f},
                    INACTIVE_TAB_TEXT);
}

// Rounds to the nearest pixel before applying the floor: size 17 at unit 1.5 is 25.5 and gives 26,
// while size 18 at unit 0.5 is 9 and gives 14.
int KidsUITheme::text_px(double size, double unit) {
    return std::max(MIN_TEXT, int(std::lround(size * unit)));
}

QColor KidsUITheme::darkened(const QColor& c, double p) {
    return q(darken(rgba(c), p));
}

PanelStyle KidsUITheme::card_box(const QColor& background, const QColor& border, int radius,
                                 int border_width, int shadow_size) {
    PanelStyle s;
    s.background = background;
    s.border = border;
    s.border_width = border_width;
    s.radius = radius;
    s.shadow = true;
    s.shadow_color = q(CARD_SHADOW);
    s.shadow_size = shadow_size;
    // The offset stays at 3 whatever shadow_size is, so a larger shadow spreads further without
    // dropping lower.
    s.shadow_offset_y = 3;
    return s;
}

PanelStyle KidsUITheme::pill_box(const QColor& background, const QColor& border, int radius,
                                 int border_width) {
    PanelStyle s;
    s.background = background;
    s.border = border;
    s.border_width = border_width;
    s.radius = radius;
    s.margin_left = s.margin_right = 14;
    s.margin_top = s.margin_bottom = 5;
    return s;
}

PanelStyle KidsUITheme::input_box(const QColor& background, const QColor& border, int radius) {
    PanelStyle s;
    s.background = background;
    s.border = border;
    s.border_width = 3;
    s.radius = radius;
    s.margin_left = s.margin_right = 16;
    s.margin_top = s.margin_bottom = 9;
    return s;
}

// Fills in the normal state first and copies it for the other three, so margins, radius, border
// width and shadow are equal in all states and the button keeps its size when hovered or pressed.
// Anything the states should share must be set before the copies are made.
ButtonStyle KidsUITheme::toy_button_style(const QColor& background, const QColor& hover_background,
                                          const QColor& border, const QColor& text_color,
                                          int radius, int depth) {
    Q_UNUSED(depth) // screens pass 2 to 6; the look is the same at every depth
    PanelStyle normal;
    normal.background = background;
    normal.border = border;
    normal.border_width = 2;
    normal.radius = radius;
    normal.shadow = true;
    Rgba shade = darken(rgba(background), 0.4);
    // Replaces the alpha that came with the background, so the shadow is equally strong under an
    // opaque and a translucent button.
    shade.a = 0.28f;
    normal.shadow_color = q(shade);
    normal.shadow_size = 8;
    normal.shadow_offset_y = 2;
    normal.margin_left = normal.margin_right = 20;
    normal.margin_top = normal.margin_bottom = 9;

    ButtonStyle s;
    s.normal = normal;
    s.hover = normal;
    s.hover.background = hover_background;
    s.pressed = normal;
    s.pressed.background = darkened(background, 0.1);
    s.pressed.border = darkened(border, 0.08);
    // Only the face, border and text change when disabled; the shadow is still tinted by the
    // enabled background.
    s.disabled = normal;
    s.disabled.background = q(DISABLED_BACKGROUND);
    s.disabled.border = q(DISABLED_BORDER);
    s.focus_ring = false;
    s.text_normal = s.text_hover = s.text_pressed = text_color;
    s.text_disabled = q(DISABLED_TEXT);
    s.text_outline = 0;
    return s;
}

ButtonStyle KidsUITheme::coloring_style(const ButtonColoring& c, int radius) {
    return toy_button_style(c.background, c.hover, c.border, c.text, radius);
}

void KidsUITheme::apply_toy_button(QObject* button, const QColor& background,
                                   const QColor& hover_background, const QColor& border,
                                   const QColor& text_color, int radius, int depth) {
    // Returns before the style is built, which hand_over's own null check would come too late for.
    if (button == nullptr) {
        return;
    }
    hand_over(button, "buttonStyle",
              QVariant::fromValue(toy_button_style(background, hover_background, border, text_color,
                                                   radius, depth)));
}

void KidsUITheme::apply_coloring(QObject* button, const ButtonColoring& c, int radius) {
    apply_toy_button(button, c.background, c.hover, c.border, c.text, radius);
}

TitleStyle KidsUITheme::title_style(const QColor& text_color, const QColor& outline_color,
                                    int font_size, int outline_width) {
    // Titles carry a soft shadow; an outline asked for is dropped.
    Q_UNUSED(outline_color)
    Q_UNUSED(outline_width)
    TitleStyle s;
    s.text_color = text_color;
    // Stored as given: a caller that wants the scaling and the lower limit has to run the size
    // through text_px first.
    s.font_size = font_size;
    s.outline_size = 0;
    s.shadow_color = q(TITLE_SHADOW);
    s.shadow_offset_y = 2;
    s.shadow_thickness = 2;
    return s;
}

void KidsUITheme::style_title_label(QObject* label, const QColor& text_color,
                                    const QColor& outline_color, int font_size, int outline_width) {
    hand_over(
        label, "titleStyle",
        QVariant::fromValue(title_style(text_color, outline_color, font_size, outline_width)));
}

StatBarStyle KidsUITheme::make_stat_bar(const QColor& fill_color, double value, double maximum) {
    StatBarStyle s;
    s.minimum = 0.0;
    s.maximum = maximum;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed. With a maximum of 100, a value of 120 becomes 100; with a maximum
    // of -5 the value becomes 0 and fraction() reports an empty bar.
    s.value = std::clamp(value, 0.0, std::max(0.0, maximum));
    s.track_color = q(STAT_TRACK);
    s.fill_color = fill_color;
    return s;
}

ScrollStyle KidsUITheme::scroll_style() {
    ScrollStyle s;
    s.track_color = q(SCROLL_TRACK);
    s.handle_color = q(SCROLL_HANDLE);
    s.handle_active_color = q(SCROLL_HANDLE_ACTIVE);
    return s;
}

void KidsUITheme::style_scroll_container(QObject* scroll_area) {
    hand_over(scroll_area, "scrollStyle", QVariant::fromValue(scroll_style()));
}

} // namespace gw
