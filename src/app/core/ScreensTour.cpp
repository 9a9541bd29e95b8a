/*
 * Walks the running game through the registered states and saves one picture of each, collecting
 * problems on the way. Static registrations fill a sorted list before the run; run_screens_tour
 * then opens a window on a temporary data folder and hands each state a shared TourContext to
 * drive it with. After a state has settled, its picture is grabbed, checked for blankness, missing
 * elements and bad texts, and written out. Problems gather in the context's failure list without
 * stopping later states, and that list decides the exit code. Waiting pumps the event loop instead
 * of sleeping, so the game goes on running meanwhile.
 */
#include "app/core/ScreensTour.h"

#include "app/core/GameWindow.h"
#include "app/core/ScreenManager.h"
#include "app/core/Services.h"
#include "app/core/Settings.h"
#include "core/Storage.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QJSValue>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace gw {

namespace {

// A local static is built on first use, so registrations in other source files can add to it
// during static initialisation, whatever order those files are initialised in.
std::vector<TourState>& registry() {
    static std::vector<TourState> states;
    return states;
}

// Depth first, a parent before its children. A hidden item ends the search of its whole branch, so
// a visible result has no hidden ancestor under the starting item.
QQuickItem* find_visible(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible()) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = find_visible(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Understands only the "--flag value" form, and gives an empty string when the flag is absent or
// last. The value isn't examined: "--lang --mobile" yields "--mobile", which the caller has to
// reject.
QString arg_after(const QStringList& args, const QString& flag) {
    const qsizetype i = args.indexOf(flag);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

void say(const QString& line) {
    std::printf("[ScreensTour] %s\n", qPrintable(line));
    // Output to a pipe or file is buffered in blocks; flushing each line keeps it in step with the
    // error lines.
    std::fflush(stdout);
}

void complain(const QString& line) {
    std::fprintf(stderr, "[ScreensTour] ERROR %s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

// Registry ------------------------------------------------------------------------------------

const std::vector<TourState>& tour_states() {
    return registry();
}

TourStateRegistration::TourStateRegistration(TourState state) {
    auto& states = registry();
    states.push_back(std::move(state));
    // Sorting after each insertion keeps the list ordered at any time, independent of the order in
    // which registrations run. States (20, "b"), (10, "c"), (20, "a") end up as c, a, b.
    std::stable_sort(states.begin(), states.end(), [](const TourState& a, const TourState& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
}

// Context ---------------------------------------------------------------------------------------

TourContext::TourContext(GameWindow& window)
    : _window(window) {}

Services& TourContext::services() const {
    return _window.runtime().services();
}

ScreenManager& TourContext::screens() const {
    return *_window.runtime().screens();
}

QQuickWindow& TourContext::window() const {
    return _window.view();
}

QString TourContext::lang() const {
    return services().lang().current_lang();
}

bool TourContext::mobile() const {
    return services().settings().mobile;
}

QQuickItem* TourContext::_root() const {
    return _window.view().contentItem();
}

QQuickItem* TourContext::_screen() const {
    return screens().current_screen();
}

// The refusal is recorded here already; a state that passes the false on also gets the run's
// "could not be reached" line.
bool TourContext::show(const QString& path, int settle_ms) {
    if (!screens().change_screen(path)) {
        fail(QStringLiteral("cannot show %1").arg(path));
        return false;
    }
    settle(settle_ms);
    return true;
}

void TourContext::settle(int ms) const {
    QElapsedTimer timer;
    timer.start();
    // The body runs before the clock is read, so even settle(0) handles pending events once.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < ms);
}

QQuickItem* TourContext::item(const QString& object_name) const {
    return find_visible(_root(), object_name);
}

// Looks before it checks the clock, so an item that is already visible returns without running any
// events, and one that appears in the final round is still found. Null means the timeout passed.
QQuickItem* TourContext::wait_for(const QString& object_name, int timeout_ms) const {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        if (QQuickItem* found = item(object_name)) {
            return found;
        }
        if (timer.elapsed() > timeout_ms) {
            return nullptr;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

bool TourContext::click(const QString& object_name) const {
    QQuickItem* target = wait_for(object_name);
    // An item without area has no centre to press, so it counts as not shown.
    if (!target || target->width() <= 0 || target->height() <= 0) {
        return false;
    }
    // Scene coordinates are the window's own: an item of 200 by 60 at (100, 300) is pressed at
    // (200, 330).
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QQuickWindow& w = window();
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the press is fully handled before the release is built. The
    // result true means only that both events were sent, not that the item reacted.
    QCoreApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    settle(60);
    return true;
}

bool TourContext::hover(const QString& object_name) {
    QQuickItem* target = wait_for(object_name);
    if (!target || target->width() <= 0 || target->height() <= 0) {
        return false;
    }
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QQuickWindow& w = window();
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    // Remembered so that end_hover sends a leave event only after a real hover; the run calls it
    // after every state.
    _hovering = true;
    settle(60);
    return true;
}

void TourContext::end_hover() {
    if (!_hovering) {
        return;
    }
    _hovering = false;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window(), &leave);
    settle(30);
}

// The events go to the window, which passes them on to the item with active focus; focus the
// target first, as type does.
void TourContext::key(int key, const QString& text) const {
    QQuickWindow& w = window();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &release);
}

bool TourContext::type(const QString& object_name, const QString& text) const {
    QQuickItem* field = wait_for(object_name);
    if (!field) {
        return false;
    }
    field->forceActiveFocus(Qt::MouseFocusReason);
    // Key code 0 stands for no particular key; the text carries the character. The loop goes by
    // UTF-16 units, so a character outside the basic plane is sent as two.
    for (const QChar c : text) {
        key(0, QString(c));
    }
    settle(60);
    // False when something took the focus away during typing, for instance a handler that moved it
    // to another field.
    return field->hasActiveFocus();
}

void TourContext::forget_player() const {
    services().network().clear_session();
}

// Checks -----------------------------------------------------------------------------------------

double element_contribution(const QImage& shown, const QImage& hidden, const QRect& rect) {
    // Clipping to both pictures keeps the scan line reads in bounds. The reads below take four
    // bytes per pixel, so both pictures must be in a 32-bit format, as grab delivers them.
    const QRect r = rect.intersected(shown.rect()).intersected(hidden.rect());
    if (r.isEmpty()) {
        return 0.0;
    }
    qint64 changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(hidden.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int d = std::abs(qRed(a[x]) - qRed(b[x])) +
                          std::abs(qGreen(a[x]) - qGreen(b[x])) +
                          std::abs(qBlue(a[x]) - qBlue(b[x]));
            // The three channel differences are added up and must exceed 24: a grey going from 10
            // to 18 gives 3 * 8 = 24 and doesn't count, one going to 19 gives 27 and does.
            changed += d > 24 ? 1 : 0;
        }
    }
    // The share is taken of the clipped rectangle, so a half-visible element is judged by its
    // visible half.
    return static_cast<double>(changed) / (static_cast<double>(r.width()) * r.height());
}

bool is_blank(const QImage& image) {
    if (image.isNull()) {
        return true;
    }
    // This format has one 32-bit word per pixel with a fixed alpha byte, so whole words can be
    // compared as colours.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = img.pixel(0, 0);
    // Every third pixel of every third row is compared exactly with the corner pixel. One
    // differing sample ends the scan; a lone dot at (1, 1) would go unnoticed.
    for (int y = 0; y < img.height(); y += 3) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); x += 3) {
            if (line[x] != first) {
                return false;
            }
        }
    }
    return true;
}

namespace {

// Climbs from the item itself to the nearest named ancestor, so a failure message can point at
// something findable in the layout.
QString named_owner(const QQuickItem* item) {
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->objectName().isEmpty()) {
            return i->objectName();
        }
    }
    return QStringLiteral("?");
}

int drawn_pixel_size(const QQuickItem* item) {
    // A Text reports the font it was laid out with (after shrinking to fit) as fontInfo.
    const QVariant info = item->property("fontInfo");
    // The value may arrive as a script object or as a variant map, so both are tried before
    // falling back to the requested font. That fallback is -1 for a font sized in points, and
    // check_texts skips sizes that aren't positive.
    if (info.isValid()) {
        const QJSValue js = info.value<QJSValue>();
        if (js.hasProperty(QStringLiteral("pixelSize"))) {
            return js.property(QStringLiteral("pixelSize")).toInt();
        }
        const QVariantMap map = info.toMap();
        if (map.contains(QStringLiteral("pixelSize"))) {
            return map.value(QStringLiteral("pixelSize")).toInt();
        }
    }
    return item->property("font").value<QFont>().pixelSize();
}

void collect_texts(QQuickItem* item, const QRectF& area, std::vector<DrawnText>& out) {
    // Opacity and visibility carry down to children, so the whole branch is dropped.
    if (!item || !item->isVisible() || item->opacity() <= 0.01) {
        return;
    }
    const QByteArray cls = item->metaObject()->className();
    // The prefix also takes in QQuickTextInput and QQuickTextEdit, as well as the derived class
    // names QML generates for a Text with properties of its own.
    if (cls.startsWith("QQuickText")) {
        const QString text = item->property("text").toString().trimmed();
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!text.isEmpty() && rect.intersects(area)) {
            out.push_back({text, named_owner(item), drawn_pixel_size(item)});
        }
    }
    // Children are visited even when their parent lies outside the area, since an item's children
    // may reach beyond its bounds.
    for (QQuickItem* child : item->childItems()) {
        collect_texts(child, area, out);
    }
}

} // namespace

std::vector<DrawnText> drawn_texts(QQuickItem* root, const QRectF& area) {
    std::vector<DrawnText> out;
    collect_texts(root, area, out);
    return out;
}

// The run
// ------------------------------------------------------------------------------------------

namespace {

QImage grab(QQuickWindow& window) {
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
}

// Each named element must be shown and change its part of the picture when it is hidden.
void check_elements(TourContext& ctx, const TourState& state, const QImage& shot) {
    QQuickWindow& window = ctx.window();
    // Items are measured in logical units, the picture in device pixels: a 2560 pixel wide picture
    // of a 1280 wide window gives 2. The lower bound of 1 avoids dividing by zero.
    const double dpr = shot.width() / std::max(1.0, static_cast<double>(window.width()));
    for (const QString& name : state.elements) {
        QQuickItem* element = ctx.item(name);
        if (!element) {
            ctx.fail(QStringLiteral("%1: element %2 is not shown").arg(state.name, name));
            continue;
        }
        const QRectF scene =
            element->mapRectToScene(QRectF(0, 0, element->width(), element->height()));
        // Rounded outwards, so that thin elements keep at least a pixel: at a ratio of 1.5, x 101
        // becomes 151 and width 33 becomes 50.
        const QRect rect(qFloor(scene.x() * dpr), qFloor(scene.y() * dpr),
                         qCeil(scene.width() * dpr), qCeil(scene.height() * dpr));
        // Tested separately because element_contribution gives 0 for an empty overlap, which would
        // be reported as drawing nothing.
        if (rect.intersected(shot.rect()).isEmpty()) {
            ctx.fail(
                QStringLiteral("%1: element %2 lies outside the picture").arg(state.name, name));
            continue;
        }
        const qreal opacity = element->opacity();
        // Opacity is used because hiding the item through visible would make rows and columns
        // close the gap, and the shifted neighbours would count as change. The old value goes back
        // before the comparison, so the next element is measured against an intact scene.
        element->setOpacity(0.0);
        const QImage hidden = grab(window);
        element->setOpacity(opacity);
        // At least 0.2 percent must change: an element covering 200 by 60 pixels needs 24 of its
        // 12000.
        if (element_contribution(shot, hidden, rect) < 0.002) {
            ctx.fail(QStringLiteral("%1: element %2 draws nothing (its pixels are all background)")
                         .arg(state.name, name));
        }
    }
}

// The texts a child reads on the entry screens and in the lobby: none is a string key that the
// tables lack (a lookup gives the key back), and, when asked, none is drawn below the smallest
// readable size. The match's HUD has rules of its own.
void check_texts(TourContext& ctx, const TourState& state, int min_px) {
    QQuickItem* screen = ctx.screens().current_screen();
    static const QStringList CHECKED{QStringLiteral("SplashScreen"), QStringLiteral("AuthScreen"),
                                     QStringLiteral("MainMenu")};
    if (!screen || !CHECKED.contains(screen->objectName())) {
        return;
    }
    // Lower-case words joined by at least one underscore: "menu_play_2" matches, while "play" and
    // "Menu_play" pass as real text.
    static const QRegularExpression KEY_LIKE(QStringLiteral("^[a-z]+(_[a-z0-9]+)+$"));
    QQuickWindow& window = ctx.window();
    const QRectF area(0, 0, window.width(), window.height());
    QSet<QString> reported;
    for (const DrawnText& t : drawn_texts(window.contentItem(), area)) {
        // A title's shadow copies repeat its face; each text is told once.
        const QString key = t.owner + QLatin1Char('|') + t.text;
        if (KEY_LIKE.match(t.text).hasMatch() && !reported.contains(key)) {
            reported.insert(key);
            ctx.fail(QStringLiteral("%1: text \"%2\" in %3 is a string key without a text")
                         .arg(state.name, t.text, t.owner));
            continue;
        }
        // A min_px of 0 turns this check off. The cap of 12 counts both kinds of report for the
        // state, but missing keys are still reported beyond it.
        if (min_px > 0 && t.pixel_size > 0 && t.pixel_size < min_px && !reported.contains(key) &&
            reported.size() < 12) {
            reported.insert(key);
            ctx.fail(QStringLiteral("%1: text \"%2\" in %3 is drawn at %4 px (below %5)")
                         .arg(state.name, t.text.left(40), t.owner)
                         .arg(t.pixel_size)
                         .arg(min_px));
        }
    }
}

} // namespace

// Returns 2 for wrong arguments, 1 when the set-up or a state failed, and 0 only when at least one
// picture was written without a problem.
int run_screens_tour(QGuiApplication& app, const QStringList& args) {
    const QString out = arg_after(args, QStringLiteral("--screens-tour"));
    // A value starting with dashes is the next option, which means DIR was left out.
    if (out.isEmpty() || out.startsWith(QStringLiteral("--"))) {
        complain(QStringLiteral("usage: --screens-tour DIR [--lang en|tr] [--size WxH] [--mobile] "
                                "[--min-text-px N]"));
        return 2;
    }
    const QDir dir(out);
    if (!QDir().mkpath(dir.absolutePath())) {
        complain(QStringLiteral("cannot create %1").arg(dir.absolutePath()));
        return 1;
    }
    const QString lang = arg_after(args, QStringLiteral("--lang"));
    if (!lang.isEmpty() && lang != QLatin1String("en") && lang != QLatin1String("tr")) {
        complain(QStringLiteral("--lang takes en or tr"));
        return 2;
    }
    const QSize size = window_size_from_args(args, GameWindow::default_size(), 320);
    // A missing or non-numeric value converts to 0, which switches the size check off.
    const int min_text_px = arg_after(args, QStringLiteral("--min-text-px")).toInt();

    // The tour never touches the player's files or keychain.
    QTemporaryDir data;
    // The folder object is declared before the window, so it is destroyed after it and the files
    // outlive everything the window owns.
    if (!data.isValid()) {
        complain(QStringLiteral("no temporary data folder"));
        return 1;
    }
    // Must come before the window is built, so that what the game loads and saves from then on is
    // in the temporary folder.
    Storage::set_data_dir(data.path());
    QStringList run_args;
    // Removes both spellings, "--data-dir X" with its value and "--data-dir=X", so that the game
    // can't be pointed back at another folder.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--data-dir")) {
            ++i;
        } else if (!args.at(i).startsWith(QLatin1String("--data-dir="))) {
            run_args << args.at(i);
        }
    }

    GameWindow window(app, run_args, std::make_unique<MemoryCredentialStore>());
    if (!window.start(size, QString())) {
        return 1;
    }
    if (!lang.isEmpty()) {
        window.runtime().services().lang().set_language(lang);
    }
    // Lowers the window's minimum so it can't hold back a small requested size.
    window.view().setMinimumSize(QSize(1, 1));
    window.view().resize(size);
    window.show();
    QElapsedTimer wait;
    wait.start();
    // Pictures need a window that is on display. After five seconds the tour goes on regardless,
    // and the blank check reports what comes of it.
    while (!window.view().isExposed() && wait.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TourContext ctx(window);
    int index = 0;
    int written = 0;
    for (const TourState& state : tour_states()) {
        ++index;
        // Marks where this state's failures begin, so that the loop at the end prints just those.
        const int failures_before = static_cast<int>(ctx.failures().size());
        // An unreached state is still pictured and checked; the picture shows where it got stuck.
        if (!state.enter(ctx)) {
            ctx.fail(QStringLiteral("%1: the state could not be reached").arg(state.name));
        }
        ctx.settle(120);
        // Taken before check_elements hides anything; this untouched picture is both its reference
        // and the one saved.
        const QImage shot = grab(window.view());
        if (is_blank(shot)) {
            ctx.fail(QStringLiteral("%1: the picture is blank").arg(state.name));
        }
        check_elements(ctx, state, shot);
        check_texts(ctx, state, min_text_px);
        // The number is padded to two digits: the third state, named "auth", becomes 03_auth.png.
        // It counts states, not files, so a failed write leaves a gap.
        const QString path = dir.filePath(
            QStringLiteral("%1_%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(state.name));
        if (!shot.save(path)) {
            ctx.fail(QStringLiteral("%1: cannot write %2").arg(state.name, path));
        } else {
            ++written;
            say(QStringLiteral("wrote %1").arg(path));
        }
        // Only after the checks, because the pictures with hidden elements must show the same
        // hover effects as the first one.
        ctx.end_hover();
        for (qsizetype i = failures_before; i < ctx.failures().size(); ++i) {
            complain(ctx.failures().at(i));
        }
    }
    say(QStringLiteral("%1 pictures, %2 problems").arg(written).arg(ctx.failures().size()));
    // A tour without any registered state writes nothing and therefore fails too.
    return written > 0 && ctx.failures().isEmpty() ? 0 : 1;
}

} // namespace gw
