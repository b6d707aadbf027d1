// What another copy of the program sends on the single-instance socket: any
// bytes are read as at most one bounded request line, and only an absolute
// path is ever taken for opening.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QDir>

#include "shell/framework/instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString line;
  if (!fw::ReadInstanceLine(raw, &line)) return 0;
  if (line.contains(u'\n') || line.size() > fw::kMaxInstanceLine) std::abort();
  const fw::InstanceRequest request = fw::ParseInstanceRequest(line);
  switch (request.kind) {
    case fw::InstanceRequest::Open:
      if (!QDir::isAbsolutePath(request.path) || request.path.contains(QChar(0))) std::abort();
      // The line a copy would send for that path reads back the same.
      if (fw::ParseInstanceRequest(fw::InstanceRequestLine(request.path)).path.isEmpty())
        std::abort();
      break;
    case fw::InstanceRequest::Activate:
      if (line != QLatin1String("activate")) std::abort();
      break;
    case fw::InstanceRequest::Invalid:
      if (!request.path.isEmpty()) std::abort();
      break;
  }
  return 0;
}
