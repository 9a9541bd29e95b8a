#pragma once

// The style values the toy theme's builders hand out. They are plain values: a control keeps the
// newest one it was given and draws itself from it.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace gw {

// One box: fill, border, corners, an optional soft drop shadow and the inner margins between
// the border and the content.
struct PanelStyle {
    Q_GADGET
    QML_VALUE_TYPE(panelStyle)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(int border_width MEMBER border_width)
    Q_PROPERTY(int radius MEMBER radius)
    Q_PROPERTY(bool shadow MEMBER shadow)
    Q_PROPERTY(QColor shadow_color MEMBER shadow_color)
    Q_PROPERTY(int shadow_size MEMBER shadow_size)
    Q_PROPERTY(int shadow_offset_x MEMBER shadow_offset_x)
    Q_PROPERTY(int shadow_offset_y MEMBER shadow_offset_y)
    Q_PROPERTY(int margin_left MEMBER margin_left)
    Q_PROPERTY(int margin_right MEMBER margin_right)
    Q_PROPERTY(int margin_top MEMBER margin_top)
    Q_PROPERTY(int margin_bottom MEMBER margin_bottom)

public:
    QColor background = Qt::transparent;
    QColor border = Qt::transparent;
    int border_width = 0;
    int radius = 0;
    bool shadow = false;
    QColor shadow_color = Qt::transparent;
    int shadow_size = 0;
    int shadow_offset_x = 0;
    int shadow_offset_y = 0;
    int margin_left = 0;
    int margin_right = 0;
    int margin_top = 0;
    int margin_bottom = 0;

    bool operator==(const PanelStyle&) const = default;
};

// The three colours that give a button its meaning, plus its text colour.
struct ButtonColoring {
    Q_GADGET
    QML_VALUE_TYPE(buttonColoring)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor hover MEMBER hover)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor text MEMBER text)

public:
    QColor background;
    QColor hover;
    QColor border;
    QColor text = Qt::white;

    bool operator==(const ButtonColoring&) const = default;
};

// A button's five states and their text colours. The focus state draws nothing.
struct ButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(buttonStyle)
    Q_PROPERTY(gw::PanelStyle normal MEMBER normal)
    Q_PROPERTY(gw::PanelStyle hover MEMBER hover)
    Q_PROPERTY(gw::PanelStyle pressed MEMBER pressed)
    Q_PROPERTY(gw::PanelStyle disabled MEMBER disabled)
    Q_PROPERTY(bool focus_ring MEMBER focus_ring)
    Q_PROPERTY(QColor text_normal MEMBER text_normal)
    Q_PROPERTY(QColor text_hover MEMBER text_hover)
    Q_PROPERTY(QColor text_pressed MEMBER text_pressed)
    Q_PROPERTY(QColor text_disabled MEMBER text_disabled)
    Q_PROPERTY(int text_outline MEMBER text_outline)

public:
    PanelStyle normal;
    PanelStyle hover;
    PanelStyle pressed;
    PanelStyle disabled;
    bool focus_ring = false;
    QColor text_normal = Qt::white;
    QColor text_hover = Qt::white;
    QColor text_pressed = Qt::white;
    QColor text_disabled = Qt::white;
    int text_outline = 0;

    bool operator==(const ButtonStyle&) const = default;
};

// A title label: its colour and size, a soft shadow below and never an outline.
struct TitleStyle {
    Q_GADGET
    QML_VALUE_TYPE(titleStyle)
    Q_PROPERTY(QColor text_color MEMBER text_color)
    Q_PROPERTY(int font_size MEMBER font_size)
    Q_PROPERTY(int outline_size MEMBER outline_size)
    Q_PROPERTY(QColor shadow_color MEMBER shadow_color)
    Q_PROPERTY(int shadow_offset_x MEMBER shadow_offset_x)
    Q_PROPERTY(int shadow_offset_y MEMBER shadow_offset_y)
    Q_PROPERTY(int shadow_thickness MEMBER shadow_thickness)

public:
    QColor text_color = Qt::white;
    int font_size = 16;
    int outline_size = 0;
    QColor shadow_color = Qt::transparent;
    int shadow_offset_x = 0;
    int shadow_offset_y = 0;
    int shadow_thickness = 0;

    bool operator==(const TitleStyle&) const = default;
};

// A horizontal progress bar without a percentage text that lets pointer input through.
struct StatBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(statBarStyle)
    Q_PROPERTY(double minimum MEMBER minimum)
    Q_PROPERTY(double maximum MEMBER maximum)
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(double fraction READ fraction)
    Q_PROPERTY(int min_height MEMBER min_height)
    Q_PROPERTY(bool fill_width MEMBER fill_width)
    Q_PROPERTY(bool centre_vertically MEMBER centre_vertically)
    Q_PROPERTY(bool passes_pointer MEMBER passes_pointer)
    Q_PROPERTY(bool show_percentage MEMBER show_percentage)
    Q_PROPERTY(QColor track_color MEMBER track_color)
    Q_PROPERTY(QColor fill_color MEMBER fill_color)
    Q_PROPERTY(int radius MEMBER radius)

public:
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    int min_height = 14;
    bool fill_width = true;
    bool centre_vertically = true;
    bool passes_pointer = true;
    bool show_percentage = false;
    QColor track_color;
    QColor fill_color;
    int radius = 7;

    // The filled share of the track, 0 to 1 (0 for an empty range).
    double fraction() const;

    bool operator==(const StatBarStyle&) const = default;
};

// A vertical scroll area: no sideways scrolling, a bar only when the content overflows.
struct ScrollStyle {
    Q_GADGET
    QML_VALUE_TYPE(scrollStyle)
    Q_PROPERTY(bool horizontal MEMBER horizontal)
    Q_PROPERTY(bool vertical MEMBER vertical)
    Q_PROPERTY(bool bar_only_when_needed MEMBER bar_only_when_needed)
    Q_PROPERTY(int drag_threshold MEMBER drag_threshold)
    Q_PROPERTY(int bar_min_width MEMBER bar_min_width)
    Q_PROPERTY(QColor track_color MEMBER track_color)
    Q_PROPERTY(QColor handle_color MEMBER handle_color)
    Q_PROPERTY(QColor handle_active_color MEMBER handle_active_color)
    Q_PROPERTY(int radius MEMBER radius)

public:
    bool horizontal = false;
    bool vertical = true;
    bool bar_only_when_needed = true;
    int drag_threshold = 12;
    int bar_min_width = 10;
    QColor track_color;
    QColor handle_color;
    QColor handle_active_color;
    int radius = 5;

    bool operator==(const ScrollStyle&) const = default;
};

} // namespace gw

Q_DECLARE_METATYPE(gw::PanelStyle)
Q_DECLARE_METATYPE(gw::ButtonColoring)
Q_DECLARE_METATYPE(gw::ButtonStyle)
Q_DECLARE_METATYPE(gw::TitleStyle)
Q_DECLARE_METATYPE(gw::StatBarStyle)
Q_DECLARE_METATYPE(gw::ScrollStyle)
