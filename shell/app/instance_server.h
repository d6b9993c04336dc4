#pragma once
// The running instance's end of the handover: a local server on the socket
// the first start claimed. Each connection may send one open request; it is
// taken only from the same user (checked on the socket itself) and only when
// it is well formed and within the size limit; its paths go on the
// open-files channel.

#include <QObject>

#include <memory>

#include "base/result.h"
#include "shell/channel.h"
#include "shell/entry.h"
#include "shell/unique_fd.h"

class QLocalServer;
class QLocalSocket;

namespace shell::app {

class InstanceServer : public QObject {
 public:
  // Serves the listening socket (which it takes over); fails when Qt cannot.
  static base::Result<std::unique_ptr<InstanceServer>> serve(UniqueFd listener, Sender<PathList> open_files,
                                                             QObject* parent = nullptr);
  ~InstanceServer() override;

  // A connection that has not sent its message by then is dropped.
  static constexpr int kConnectionTimeoutMs = 5000;

 private:
  InstanceServer(Sender<PathList> open_files, QObject* parent);
  void take(QLocalSocket* socket);
  void read(QLocalSocket* socket);

  QLocalServer* server_ = nullptr;
  Sender<PathList> open_files_;
};

}  // namespace shell::app
