#pragma once

#include "core/MathUtil.h"
#include "ui/ToyStyles.h"

#include <QObject>
#include <QQmlEngine>

namespace gw {

// The toy look of every menu screen: stateless builders of fresh style values, and the
// button colourings that carry a meaning across the screens. C++ calls the static builders;
// QML reaches the same ones through the singleton. The in-place builders hand the style to a
// control's property (buttonStyle, titleStyle, scrollStyle), so the newest call wins, and do
// nothing when the control is gone.
class KidsUITheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(gw::ButtonColoring GO READ go CONSTANT)
    Q_PROPERTY(gw::ButtonColoring SIGN_IN_GO READ sign_in_go CONSTANT)
    Q_PROPERTY(gw::ButtonColoring PRIMARY READ primary CONSTANT)
    Q_PROPERTY(gw::ButtonColoring ACCENT READ accent CONSTANT)
    Q_PROPERTY(gw::ButtonColoring DANGER READ danger CONSTANT)
    Q_PROPERTY(gw::ButtonColoring CANCEL READ cancel CONSTANT)
    Q_PROPERTY(gw::ButtonColoring ACTIVE_TAB READ active_tab CONSTANT)
    Q_PROPERTY(gw::ButtonColoring INACTIVE_TAB READ inactive_tab CONSTANT)
    Q_PROPERTY(QString FONT_FAMILY READ font_family CONSTANT)
    Q_PROPERTY(int MIN_TEXT_PX READ min_text_px CONSTANT)

public:
    explicit KidsUITheme(QObject* parent = nullptr)
        : QObject(parent) {}

    // Colours of the builders.
    static constexpr Rgba CARD_SHADOW{0.0f, 0.05f, 0.16f, 0.3f};
    static constexpr Rgba DISABLED_BACKGROUND{0.18f, 0.32f, 0.45f, 0.75f};
    static constexpr Rgba DISABLED_BORDER{0.32f, 0.52f, 0.68f, 0.7f};
    static constexpr Rgba DISABLED_TEXT{0.85f, 0.94f, 1.0f, 0.85f};
    static constexpr Rgba TITLE_SHADOW{0.01f, 0.06f, 0.16f, 0.45f};
    static constexpr Rgba STAT_TRACK{0.03f, 0.1f, 0.22f, 0.85f};
    static constexpr Rgba SCROLL_TRACK{0.02f, 0.12f, 0.28f, 0.42f};
    static constexpr Rgba SCROLL_HANDLE{0.28f, 0.82f, 1.0f, 0.78f};
    static constexpr Rgba SCROLL_HANDLE_ACTIVE{0.45f, 0.92f, 1.0f, 0.95f};
    static constexpr Rgba INACTIVE_TAB_TEXT{0.86f, 0.95f, 1.0f, 1.0f};

    // The recurring colourings (background / hover / border, text).
    static ButtonColoring go();
    static ButtonColoring sign_in_go();
    static ButtonColoring primary();
    static ButtonColoring accent();
    static ButtonColoring danger();
    static ButtonColoring cancel();
    static ButtonColoring active_tab();
    static ButtonColoring inactive_tab();
    static ButtonColoring coloring(const Rgba& background, const Rgba& hover, const Rgba& border,
                                   const Rgba& text = {1, 1, 1, 1});

    static QString font_family() { return QStringLiteral("Quicksand"); }
    // No text a child must read is drawn smaller than this, however small the window.
    static constexpr int MIN_TEXT = 14;
    static int min_text_px() { return MIN_TEXT; }
    // A text size laid out for 1280x720, scaled by the layout's unit, never below MIN_TEXT.
    Q_INVOKABLE static int text_px(double size, double unit);

    Q_INVOKABLE static gw::PanelStyle card_box(const QColor& background, const QColor& border,
                                               int radius = 24, int border_width = 3,
                                               int shadow_size = 10);
    Q_INVOKABLE static gw::PanelStyle pill_box(const QColor& background, const QColor& border,
                                               int radius = 16, int border_width = 2);
    Q_INVOKABLE static gw::PanelStyle input_box(const QColor& background, const QColor& border,
                                                int radius = 18);

    // The style apply_toy_button hands over; depth is accepted and changes nothing.
    Q_INVOKABLE static gw::ButtonStyle
    toy_button_style(const QColor& background, const QColor& hover_background, const QColor& border,
                     const QColor& text_color = Qt::white, int radius = 20, int depth = 2);
    // The same from a named colouring (its text colour included).
    Q_INVOKABLE static gw::ButtonStyle coloring_style(const gw::ButtonColoring& coloring,
                                                      int radius = 20);
    Q_INVOKABLE static void apply_toy_button(QObject* button, const QColor& background,
                                             const QColor& hover_background, const QColor& border,
                                             const QColor& text_color = Qt::white, int radius = 20,
                                             int depth = 2);
    Q_INVOKABLE static void apply_coloring(QObject* button, const gw::ButtonColoring& coloring,
                                           int radius = 20);

    Q_INVOKABLE static gw::TitleStyle title_style(const QColor& text_color,
                                                  const QColor& outline_color, int font_size,
                                                  int outline_width = 0);
    Q_INVOKABLE static void style_title_label(QObject* label, const QColor& text_color,
                                              const QColor& outline_color, int font_size,
                                              int outline_width = 0);

    Q_INVOKABLE static gw::StatBarStyle make_stat_bar(const QColor& fill_color, double value,
                                                      double maximum);

    Q_INVOKABLE static gw::ScrollStyle scroll_style();
    Q_INVOKABLE static void style_scroll_container(QObject* scroll_area);

    // Darkens r, g and b by p, keeping alpha; also for layouts that derive a shade.
    Q_INVOKABLE static QColor darkened(const QColor& c, double p);
};

} // namespace gw
