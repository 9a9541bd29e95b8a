#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QGuiApplication;
class QQuickWindow;

namespace gw {

class GameWindow;
class ScreenManager;
class Services;

// What a tour state may do with the running game: show screens, press and type into named
// elements, let frames run, reach the services. It drives the real screens the way a player
// would; only controllers that need a still picture (the splash's animation) are held by hand.
class TourContext {
public:
    explicit TourContext(GameWindow& window);

    Services& services() const;
    ScreenManager& screens() const;
    QQuickWindow& window() const;
    QString lang() const;
    bool mobile() const;

    // Shows a screen ("scenes/AuthScreen") and lets it settle.
    bool show(const QString& path, int settle_ms = 250);
    // Lets events, animations and frames run for that long.
    void settle(int ms) const;
    // The first visible item with that objectName, searched in the window's item tree.
    QQuickItem* item(const QString& object_name) const;
    // Waits (with frames running) until the item exists and is visible.
    QQuickItem* wait_for(const QString& object_name, int timeout_ms = 3000) const;
    // The first object of that type in the current screen (its controller).
    template <typename T>
    T* find() const {
        QQuickItem* screen = _screen();
        if (!screen) {
            return nullptr;
        }
        if (auto* self = qobject_cast<T*>(screen)) {
            return self;
        }
        return screen->findChild<T*>();
    }
    // A left-button press and release at the item's centre; false when it is not shown.
    bool click(const QString& object_name) const;
    // The mouse pointer moves onto the item's centre (hover), without a press. The tour lets
    // the window forget it after the state's picture: a window that believes the pointer is in
    // it takes the real pointer's moves, which other windows on the display make.
    bool hover(const QString& object_name);
    void end_hover();
    // Focuses the named text input and types the text key by key.
    bool type(const QString& object_name, const QString& text) const;
    void key(int key, const QString& text = {}) const;
    // Forgets the signed-in player (the next sign-in screen is a new player's).
    void forget_player() const;
    // Every problem a state reports makes the tour fail.
    void fail(const QString& why) { _failures << why; }
    const QStringList& failures() const { return _failures; }

private:
    QQuickItem* _root() const;
    QQuickItem* _screen() const;

    GameWindow& _window;
    QStringList _failures;
    bool _hovering = false;
};

// One picture of the tour. States run in `order`, each from whatever the previous one left;
// `elements` are objectNames that must be shown and draw something in the picture.
struct TourState {
    QString name;
    int order = 0;
    QStringList elements;
    std::function<bool(TourContext&)> enter;
};

// Each screen registers its states from a file of its own (src/app/tour/), with a static
// TourStateRegistration, so screens never edit a shared list.
const std::vector<TourState>& tour_states();
struct TourStateRegistration {
    explicit TourStateRegistration(TourState state);
};

// How much of the element's rectangle changes when it is hidden: 0 means it draws nothing.
double element_contribution(const QImage& shown, const QImage& hidden, const QRect& rect);
// Whether the picture is one colour.
bool is_blank(const QImage& image);

// A text drawn on screen: what it says, its name (or its nearest named ancestor's) and the size
// in pixels its font is drawn at, after any shrinking to fit.
struct DrawnText {
    QString text;
    QString owner;
    int pixel_size = 0;
};
// Every visible, non-empty text under the item that lies at least partly inside `area`.
std::vector<DrawnText> drawn_texts(QQuickItem* root, const QRectF& area);

// `--screens-tour DIR [--lang en|tr] [--size WxH] [--mobile] [--min-text-px N]`: runs every
// registered state in its own temporary data folder and writes DIR/NN_name.png; non-zero when a
// state failed. With --min-text-px, a text of the entry screens or the lobby drawn smaller than
// N pixels is a failure too.
int run_screens_tour(QGuiApplication& app, const QStringList& args);

} // namespace gw
