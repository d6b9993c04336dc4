/*
 * Receives open requests from later starts of the program. A new connection is first checked for
 * its user, then read until one whole length-prefixed message has arrived, and the decoded paths
 * are sent on the channel. A message that was read gets a one-byte answer, taken or refused, while
 * a connection from another user is cut off without one.
 */
#include "shell/app/instance_server.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <string>

#include "shell/instance.h"
#include "shell/log.h"

namespace shell::app {
namespace {

constexpr std::string_view kLog = "shell::instance";

// disconnectFromServer() lets pending bytes go out before it closes, where abort() would discard
// them.
void answer(QLocalSocket* socket, char byte) {
  socket->write(&byte, 1);
  socket->flush();
  socket->disconnectFromServer();
}

}  // namespace

InstanceServer::InstanceServer(Sender<PathList> open_files, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), open_files_(std::move(open_files)) {}

InstanceServer::~InstanceServer() = default;

base::Result<std::unique_ptr<InstanceServer>> InstanceServer::serve(UniqueFd listener, Sender<PathList> open_files,
                                                                    QObject* parent) {
  std::unique_ptr<InstanceServer> server(new InstanceServer(std::move(open_files), parent));
  // The descriptor is given up only after Qt has accepted it. On failure `listener` still owns it
  // and closes it on return.
  if (!server->server_->listen(static_cast<qintptr>(listener.get())))
    return base::fail("the handover socket could not be served: " + server->server_->errorString().toStdString());
  (void)listener.release();
  InstanceServer* self = server.get();
  // One signal may stand for several waiting connections, so the loop drains the queue.
  connect(server->server_, &QLocalServer::newConnection, self, [self] {
    while (QLocalSocket* socket = self->server_->nextPendingConnection()) self->take(socket);
  });
  return server;
}

void InstanceServer::take(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  auto uid = instance::peer_uid(static_cast<int>(socket->socketDescriptor()));
  if (!uid || !instance::peer_allowed(*uid, ::geteuid())) {
    log::warn(kLog, "refused files handed over by another user");
    socket->abort();
    socket->deleteLater();
    return;
  }
  // Room for the largest message plus its 4-byte header; a smaller limit would keep the largest
  // message from ever being complete.
  socket->setReadBufferSize(static_cast<qint64>(instance::kMaxMessageBytes) + 4);
  // With the socket as context, the timer's call is dropped if the socket is deleted first.
  QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
  // Bytes may have arrived before readyRead was connected, and no further signal need come for
  // them.
  read(socket);
}

// Runs again whenever more bytes arrive. The header is only peeked at until the body is complete,
// so each call can start over: a length of 100 waits for 104 bytes. The property marks a
// connection as answered, so extra bytes cannot start a second request.
void InstanceServer::read(QLocalSocket* socket) {
  if (socket->property("lf_done").toBool() || socket->bytesAvailable() < 4) return;
  const QByteArray header = socket->peek(4);
  auto length = instance::message_length(std::string_view(header.constData(), 4));
  if (!length) {
    log::warn(kLog, "refused a handover: " + length.error().message);
    socket->setProperty("lf_done", true);
    answer(socket, instance::kRefused);
    return;
  }
  if (socket->bytesAvailable() < static_cast<qint64>(*length) + 4) return;
  socket->setProperty("lf_done", true);
  socket->read(4);
  const QByteArray body = socket->read(static_cast<qint64>(*length));
  auto paths = instance::decode_open_request(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  if (!paths) {
    log::warn(kLog, "refused a handover: " + paths.error().message);
    answer(socket, instance::kRefused);
    return;
  }
  log::info(kLog, "took " + std::to_string(paths->size()) + " files from another start");
  open_files_.send(std::move(*paths));
  answer(socket, instance::kTaken);
}

}  // namespace shell::app
