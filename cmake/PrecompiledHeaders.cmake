# Precompiled headers. The Qt, GoogleTest and standard headers nearly every source includes are
# compiled once per kind of target, in a small host target of their own, and every module and test
# of that kind reuses the host's compiled header (REUSE_FROM): three compilations of
# the headers instead of one per source file.
#
#   core     modules without widgets (the foundation, the snippet store, the script layer)
#   widgets  modules with widgets, benchmark programs
#   tests    test programs
#
# A reused header is only valid for compilations with the same options and with the same macros
# as far as the headers look at them. The headers here look at none of our definitions, and QtTest
# looks at QT_GUI_LIB, QT_WIDGETS_LIB and QT_NETWORK_LIB, which every test program defines (it links
# the three). A compilation that cannot use the header says so (-Winvalid-pch) and reads the
# headers instead. The compiler cache caches sources that use a precompiled header only with the
# sloppiness "pch_defines,time_macros" (set on the launcher in the top CMakeLists.txt).
option(BRINDLET_PRECOMPILED_HEADERS "Precompile the common headers" ON)

set(brindlet_pch_std
  <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory> <optional> <string>
  <utility> <variant> <vector>)
set(brindlet_pch_core
  ${brindlet_pch_std}
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QFuture> <QHash>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject> <QPointer> <QRegularExpression>
  <QSet> <QString> <QStringList> <QTimer> <QUrl> <QUuid> <QVariant>)
set(brindlet_pch_widgets
  ${brindlet_pch_core}
  <QAction> <QApplication> <QColor> <QEvent> <QFont> <QFormLayout> <QFrame> <QGridLayout>
  <QGuiApplication> <QHBoxLayout> <QIcon> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu>
  <QMouseEvent> <QPainter> <QPainterPath> <QPixmap> <QPlainTextEdit> <QPushButton> <QScreen>
  <QScrollArea> <QStackedWidget> <QStyle> <QToolButton> <QVBoxLayout> <QWidget>)
set(brindlet_pch_tests
  ${brindlet_pch_widgets}
  <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# brindlet_pch_host(<kind> <link items...>) adds the host of one kind. The host compiles nothing
# but the header; it links what the header's users link, so that it is compiled with their options.
function(brindlet_pch_host kind)
  if(NOT BRINDLET_PRECOMPILED_HEADERS)
    return()
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/brindlet_pch_${kind}.cpp")
  if(NOT EXISTS "${source}")
    file(WRITE "${source}" "// Compiles only the precompiled header of the ${kind} targets.\n")
  endif()
  add_library(brindlet_pch_${kind} OBJECT "${source}")
  set_target_properties(brindlet_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_link_libraries(brindlet_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(brindlet_pch_${kind} PRIVATE ${brindlet_pch_${kind}})
endfunction()

# brindlet_use_pch(<target> <core|widgets|tests>) makes a target reuse the compiled header of
# that kind, when there is one.
function(brindlet_use_pch target kind)
  if(TARGET brindlet_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM brindlet_pch_${kind})
  endif()
endfunction()
