// The offscreen platform notes every call it cannot honour ("This plugin does not support
// raise()", propagateSizeHints()): once for each dialog shown, they say nothing about the figures
// and would bury them. Everything else Qt says still goes through.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace bench {

inline QtMessageHandler qtHandler = nullptr;

inline void dropPlatformNotes() {
    qtHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && message.startsWith(u"This plugin does not support")) return;
            if (qtHandler)
                qtHandler(type, context, message);
            else
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
}

} // namespace bench
