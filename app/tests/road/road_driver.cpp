// A driver for the real program, loaded into it only by the road test:
// QT_QPA_GENERIC_PLUGINS=roaddriver with QT_PLUGIN_PATH at the test build's
// plugin folder. It listens on the Unix socket named by LF_ROAD_SOCKET and
// answers one JSON object per line. It finds widgets by objectName in every
// visible top-level window and acts only as a user can: mouse and key events
// through the window system's queue, text typed into the focused field.
// Input is delivered after the answer, so that a modal loop it opens never
// holds the answer back, and whole: the next request is read only once the
// input of the one before has been delivered (see Driver::holding).
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace {

QJsonArray rect_json(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QString text_of(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
  if (w->isWindow()) return w->windowTitle();
  return {};
}

QJsonObject describe(QWidget* w) {
  QJsonObject o;
  o["id"] = w->objectName();
  o["class"] = QString::fromLatin1(w->metaObject()->className());
  o["window"] = w->window()->objectName();
  o["rect"] = rect_json(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  o["text"] = text_of(w);
  o["enabled"] = w->isEnabled();
  o["focus"] = w->hasFocus();
  if (!w->toolTip().isEmpty()) o["tooltip"] = w->toolTip();
  if (!w->accessibleName().isEmpty()) o["name"] = w->accessibleName();
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) o["checked"] = b->isChecked();
  if (auto* s = qobject_cast<QAbstractSlider*>(w)) o["value"] = s->value();
  // Properties the program's own controls carry (a switch's state, a slider's value).
  for (const char* name : {"checked", "value", "on", "selected", "current"}) {
    const QVariant v = w->property(name);
    if (v.isValid() && !o.contains(name)) o[name] = QJsonValue::fromVariant(v);
  }
  // The program's own states ("lf_selected", …).
  for (const QByteArray& name : w->dynamicPropertyNames())
    if (name.startsWith("lf_")) o[QString::fromLatin1(name)] = QJsonValue::fromVariant(w->property(name));
  return o;
}

QList<QWidget*> shown_windows() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.push_back(w);
  return out;
}

// Visible widgets named `id`, in every shown window (with `window` only that
// window's); the newest window first, so a sheet comes before what it covers.
QList<QWidget*> find_all(const QString& id, const QString& window = {}) {
  QList<QWidget*> out;
  QList<QWidget*> windows = shown_windows();
  std::reverse(windows.begin(), windows.end());
  for (QWidget* top : windows) {
    if (!window.isEmpty() && top->objectName() != window) continue;
    if (top->objectName() == id) out.push_back(top);
    for (QWidget* w : top->findChildren<QWidget*>(id))
      if (w->isVisible()) out.push_back(w);
  }
  return out;
}

// What a window manager does: the window clicked or typed into becomes the
// active one (the offscreen platform has no window manager to do it).
void activate(QWindow* window) {
  if (!window || QGuiApplication::focusWindow() == window) return;
  if (QApplication::activePopupWidget()) return;  // a popup keeps the keyboard
  window->requestActivate();
  QCoreApplication::processEvents();
}

struct Failure {
  QString text;
};

QWidget* find_one(const QJsonObject& req) {
  const QList<QWidget*> all = find_all(req["id"].toString(), req["window"].toString());
  const int index = req["index"].toInt(0);
  if (index < 0 || index >= all.size())
    throw Failure{QStringLiteral("no visible widget '%1' (found %2)").arg(req["id"].toString()).arg(all.size())};
  return all[index];
}

// The window handle and the point in it of a widget's local point.
struct Target {
  QPointer<QWindow> window;
  QPoint point;
};

// What a user does before clicking something scrolled out of sight: the
// scroll areas around it bring it into view.
void scroll_into_view(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
      area->ensureWidgetVisible(w, 8, 8);
  QCoreApplication::processEvents();
}

Target target_of(QWidget* w, QPoint local) {
  scroll_into_view(w);
  QWidget* top = w->window();
  if (!top->windowHandle()) throw Failure{QStringLiteral("the window of '%1' has no handle").arg(w->objectName())};
  return {top->windowHandle(), w->mapTo(top, local)};
}

QPoint local_point(QWidget* w, const QJsonValue& at) {
  if (at.isArray()) {
    const QJsonArray a = at.toArray();
    double x = a[0].toDouble(), y = a[1].toDouble();
    // Fractions of the size when both are within 0..1 and given as decimals.
    if (a.size() > 2 && a[2].toString() == "fraction") return {int(x * w->width()), int(y * w->height())};
    return {int(x), int(y)};
  }
  return w->rect().center();
}

Qt::MouseButton button_of(const QJsonObject& req) {
  const QString b = req["button"].toString("left");
  if (b == "right") return Qt::RightButton;
  if (b == "middle") return Qt::MiddleButton;
  return Qt::LeftButton;
}

QWindow* key_window(const QJsonObject& req) {
  if (req.contains("id")) return target_of(find_one(req), {}).window;
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  if (QWidget* modal = QApplication::activeModalWidget()) return modal->windowHandle();
  if (QWidget* active = QApplication::activeWindow()) return active->windowHandle();
  if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
  const QList<QWidget*> windows = shown_windows();
  if (windows.isEmpty()) throw Failure{QStringLiteral("no window is shown")};
  for (QWidget* w : windows)
    if (w->objectName() == QLatin1String("main-window")) return w->windowHandle();
  return windows.back()->windowHandle();
}

void type_text(QWindow* window, const QString& text) {
  for (const QChar c : text) {
    const QChar upper = c.toUpper();
    const Qt::Key key = (upper.unicode() < 0x80 && upper.isPrint()) ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Press, window, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, window, key, QString(c), Qt::NoModifier);
  }
}

QJsonObject find_menu_action(const QString& title, QMenu** menu, QAction** action) {
  for (QWidget* w : shown_windows()) {
    auto* m = qobject_cast<QMenu*>(w);
    if (!m) continue;
    for (QAction* a : m->actions()) {
      QString t = a->text();
      t.remove('&');
      t = t.section('\t', 0, 0);
      if (t == title || a->objectName() == title) {
        *menu = m;
        *action = a;
        return {};
      }
    }
  }
  throw Failure{QStringLiteral("no shown menu has '%1'").arg(title)};
}

class Driver : public QObject {
 public:
  explicit Driver(const QString& path) {
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) qWarning("road driver: cannot listen on %s", qPrintable(path));
    connect(&server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* s = server_.nextPendingConnection()) {
        connect(s, &QLocalSocket::readyRead, this, [this, s] { read(s); });
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }

 private:
  static int loop_level() { return QThread::currentThread()->loopLevel(); }

  // Whether requests wait. Delivering input lets events through: the pauses
  // of a drag, the events between a key click's presses. A request read then
  // would put its input in the middle of the gesture under way (the next
  // drag's press before this one's release, a menu opened between Shift and
  // Z). A modal loop the input opens (a file chooser, a context menu) is a
  // loop of its own, in which requests are read and answered again.
  bool holding() const { return !queued_.empty() || (!running_.empty() && running_.back() == loop_level()); }

  void deliver() {
    if (queued_.empty() || (!running_.empty() && running_.back() == loop_level())) return;
    const std::function<void()> input = std::move(queued_.front());
    queued_.pop_front();
    running_.push_back(loop_level());
    input();
    running_.pop_back();
    if (!queued_.empty()) {
      QTimer::singleShot(0, this, [this] { deliver(); });
      return;
    }
    if (holding()) return;
    for (const QPointer<QLocalSocket>& s : std::exchange(waiting_, {}))
      if (s) QTimer::singleShot(0, s.data(), [this, socket = s.data()] { read(socket); });
  }

  void read(QLocalSocket* s) {
    while (s->canReadLine()) {
      if (holding()) {
        if (!waiting_.contains(s)) waiting_.push_back(s);
        return;
      }
      const QByteArray line = s->readLine();
      QJsonObject reply;
      std::function<void()> then;
      try {
        const QJsonObject req = QJsonDocument::fromJson(line).object();
        reply = answer(req, then);
        reply["ok"] = true;
      } catch (const Failure& f) {
        reply = {{"ok", false}, {"error", f.text}};
        then = nullptr;
      }
      s->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + "\n");
      s->flush();
      if (then) {
        queued_.push_back(std::move(then));
        QTimer::singleShot(0, this, [this] { deliver(); });
      }
    }
  }

  QJsonObject answer(const QJsonObject& req, std::function<void()>& then) {
    const QString op = req["op"].toString();
    if (op == "windows") {
      QJsonArray out;
      for (QWidget* w : shown_windows()) {
        QJsonObject o = describe(w);
        o["title"] = w->windowTitle();
        o["active"] = w->isActiveWindow();
        o["modal"] = w->isModal();
        o["minimized"] = w->isMinimized();
        out.push_back(o);
      }
      return {{"windows", out}};
    }
    if (op == "find") {
      QJsonArray out;
      for (QWidget* w : find_all(req["id"].toString(), req["window"].toString())) out.push_back(describe(w));
      return {{"found", out}};
    }
    if (op == "tree") {
      // Every visible widget with a name or a text: what a user can see.
      QJsonArray out;
      for (QWidget* top : shown_windows()) {
        if (!req["window"].toString().isEmpty() && top->objectName() != req["window"].toString()) continue;
        QList<QWidget*> all = {top};
        all += top->findChildren<QWidget*>();
        for (QWidget* w : all)
          if (w->isVisible() && (!w->objectName().isEmpty() || !text_of(w).isEmpty() || !w->accessibleName().isEmpty()))
            out.push_back(describe(w));
      }
      return {{"widgets", out}};
    }
    if (op == "settled") {
      // Nothing to do: being answered at all means the input of every
      // request before this one has been delivered.
      return {};
    }
    if (op == "focus") {
      QWidget* f = QApplication::focusWidget();
      return {{"focus", f ? QJsonValue(describe(f)) : QJsonValue()}};
    }
    if (op == "menus") {
      // The menu bar's titles and the shown menus' items.
      QJsonArray out;
      for (QWidget* top : shown_windows()) {
        QList<QMenuBar*> bars = top->findChildren<QMenuBar*>();
        if (auto* bar = qobject_cast<QMenuBar*>(top)) bars.push_back(bar);
        for (QMenuBar* bar : bars)
          for (QAction* a : bar->actions()) out.push_back(QJsonObject{{"bar", a->text()}});
        if (auto* m = qobject_cast<QMenu*>(top))
          for (QAction* a : m->actions())
            out.push_back(QJsonObject{{"item", a->text()}, {"enabled", a->isEnabled()}, {"id", a->objectName()},
                                      {"shortcut", a->shortcut().toString()}});
      }
      return {{"menus", out}};
    }
    if (op == "click" || op == "press" || op == "move" || op == "release") {
      QWidget* w = find_one(req);
      const Target t = target_of(w, local_point(w, req["at"]));
      const Qt::MouseButton button = button_of(req);
      const bool twice = req["double"].toBool();
      then = [t, op, button, twice] {
        if (!t.window) return;
        if (op == "click" || op == "press") activate(t.window);
        if (op == "click") {
          QTest::mouseMove(t.window, t.point);
          if (twice)
            QTest::mouseDClick(t.window, button, Qt::NoModifier, t.point);
          else
            QTest::mouseClick(t.window, button, Qt::NoModifier, t.point);
        } else if (op == "press") {
          QTest::mousePress(t.window, button, Qt::NoModifier, t.point);
        } else if (op == "move") {
          QTest::mouseMove(t.window, t.point);
        } else {
          QTest::mouseRelease(t.window, button, Qt::NoModifier, t.point);
        }
      };
      return {{"widget", describe(w)}};
    }
    if (op == "drag") {
      // Press at `from`, `steps` moves to `to`, release unless `hold`.
      QWidget* w = find_one(req);
      const Target from = target_of(w, local_point(w, req["from"]));
      const Target to = target_of(w, local_point(w, req["to"]));
      const int steps = std::max(1, req["steps"].toInt(8));
      const bool hold = req["hold"].toBool();
      const int pause = req["pause"].toInt(15);
      then = [from, to, steps, hold, pause] {
        if (!from.window) return;
        activate(from.window);
        QTest::mouseMove(from.window, from.point);
        QTest::mousePress(from.window, Qt::LeftButton, Qt::NoModifier, from.point);
        for (int i = 1; i <= steps; ++i) {
          const QPoint p = from.point + (to.point - from.point) * i / steps;
          QTest::mouseMove(from.window, p, pause);
          if (!from.window) return;
        }
        if (!hold) QTest::mouseRelease(from.window, Qt::LeftButton, Qt::NoModifier, to.point);
      };
      return {{"widget", describe(w)}};
    }
    if (op == "key") {
      const QKeySequence seq(req["key"].toString(), QKeySequence::PortableText);
      if (seq.isEmpty()) throw Failure{QStringLiteral("not a key: '%1'").arg(req["key"].toString())};
      QPointer<QWindow> window = key_window(req);
      const QKeyCombination combo = seq[0];
      then = [window, combo] {
        if (!window) return;
        activate(window);
        QTest::keyClick(window, combo.key(), combo.keyboardModifiers());
      };
      return {};
    }
    if (op == "type") {
      QPointer<QWindow> window = key_window(req);
      const QString text = req["text"].toString();
      then = [window, text] {
        if (!window) return;
        activate(window);
        type_text(window, text);
      };
      return {};
    }
    if (op == "menu") {
      // Clicks a menu bar title, or an item of a shown menu.
      const QString title = req["title"].toString();
      if (req["bar"].toBool()) {
        for (QWidget* top : shown_windows())
          for (QMenuBar* bar : top->findChildren<QMenuBar*>())
            for (QAction* a : bar->actions()) {
              QString t = a->text();
              t.remove('&');
              if (t != title) continue;
              const Target tg = target_of(bar, bar->actionGeometry(a).center());
              then = [tg] {
                if (tg.window) QTest::mouseClick(tg.window, Qt::LeftButton, Qt::NoModifier, tg.point);
              };
              return {};
            }
        throw Failure{QStringLiteral("no menu bar has '%1'").arg(title)};
      }
      QMenu* menu = nullptr;
      QAction* action = nullptr;
      find_menu_action(title, &menu, &action);
      if (!action->isEnabled()) throw Failure{QStringLiteral("the menu item '%1' is disabled").arg(title)};
      const Target tg = target_of(menu, menu->actionGeometry(action).center());
      then = [tg] {
        if (!tg.window) return;
        QTest::mouseMove(tg.window, tg.point);
        QTest::mouseClick(tg.window, Qt::LeftButton, Qt::NoModifier, tg.point);
      };
      return {};
    }
    if (op == "file_dialog") {
      // Fills the shown file chooser's name field and presses Return in it.
      QFileDialog* dialog = nullptr;
      for (QWidget* w : shown_windows())
        if (auto* d = qobject_cast<QFileDialog*>(w)) dialog = d;
      if (!dialog) throw Failure{QStringLiteral("no file chooser is shown")};
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!edit) throw Failure{QStringLiteral("the file chooser has no name field")};
      const QString path = req["path"].toString();
      QPointer<QLineEdit> e = edit;
      QPointer<QFileDialog> d = dialog;
      const bool directory = dialog->fileMode() == QFileDialog::Directory;
      then = [e, d, path, directory] {
        if (!e || !d) return;
        // A folder chooser opens a typed folder instead of accepting it: it is
        // shown first, then accepted with the field empty.
        if (directory) {
          d->setDirectory(path);
          e->clear();
        } else {
          e->setText(path);
        }
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
      };
      return {{"mode", int(dialog->fileMode())}, {"title", dialog->windowTitle()}};
    }
    if (op == "set_text") {
      auto* edit = qobject_cast<QLineEdit*>(find_one(req));
      if (!edit) throw Failure{QStringLiteral("'%1' is not a text field").arg(req["id"].toString())};
      QPointer<QLineEdit> e = edit;
      const QString text = req["text"].toString();
      then = [e, text] {
        if (!e) return;
        e->setFocus();
        e->selectAll();
        type_text(e->window()->windowHandle(), text);
      };
      return {};
    }
    if (op == "drop") {
      // Files dragged from the file manager onto the widget's point: the
      // window gets what the window system sends, a drag that enters and
      // moves there, then the drop, and hands them to the widget under it.
      QWidget* w = find_one(req);
      const Target t = target_of(w, local_point(w, req["at"]));
      QList<QUrl> urls;
      for (const QJsonValue& path : req["paths"].toArray()) urls.push_back(QUrl::fromLocalFile(path.toString()));
      then = [t, urls] {
        if (!t.window) return;
        QMimeData data;
        data.setUrls(urls);
        const QPointF at(t.point);
        // A move goes on with the answer of the last event, as the window
        // system's drag does; a drag nobody took leaves again.
        QDragEnterEvent enter(t.point, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.window, &enter);
        QDragMoveEvent move(t.point, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        if (enter.isAccepted()) {
          move.setDropAction(enter.dropAction());
          move.accept();
        }
        if (t.window) QCoreApplication::sendEvent(t.window, &move);
        if (!t.window) return;
        if (!move.isAccepted()) {
          QDragLeaveEvent leave;
          QCoreApplication::sendEvent(t.window, &leave);
          return;
        }
        QDropEvent drop(at, move.dropAction(), &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t.window, &drop);
      };
      return {{"widget", describe(w)}};
    }
    if (op == "activate") {
      QWidget* w = find_one(req);
      w->window()->raise();
      w->window()->activateWindow();
      return {};
    }
    if (op == "resize") {
      // What dragging the window's corner does: the window takes that size.
      QWidget* top = find_one(req)->window();
      top->resize(req["width"].toInt(), req["height"].toInt());
      QCoreApplication::processEvents();
      return {{"widget", describe(top)}};
    }
    if (op == "screenshot") {
      QWidget* w = req.contains("id") ? find_one(req) : nullptr;
      if (!w) {
        w = QApplication::activeWindow();
        if (!w && !shown_windows().isEmpty()) w = shown_windows().front();
      }
      if (!w) throw Failure{QStringLiteral("no window is shown")};
      const QString path = req["path"].toString();
      QDir().mkpath(QFileInfo(path).absolutePath());
      if (!w->grab().save(path)) throw Failure{QStringLiteral("cannot write %1").arg(path)};
      return {{"widget", describe(w)}};
    }
    throw Failure{QStringLiteral("unknown request '%1'").arg(op)};
  }

  QLocalServer server_;
  std::deque<std::function<void()>> queued_;   // input answered, not yet delivered
  std::vector<int> running_;                   // loop levels of the input being delivered
  QList<QPointer<QLocalSocket>> waiting_;      // sockets whose requests wait
};

}  // namespace

class RoadDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "road_driver.json")
 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("roaddriver"), Qt::CaseInsensitive) != 0) return nullptr;
    const QByteArray path = qgetenv("LF_ROAD_SOCKET");
    if (path.isEmpty()) return nullptr;
    return new Driver(QString::fromLocal8Bit(path));
  }
};

#include "road_driver.moc"
