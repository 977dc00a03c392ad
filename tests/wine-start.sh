#!/bin/sh
# Makes the wine prefix that a Windows build's tests run in ($WINEPREFIX,
# under the build folder) and starts its server for the whole run,
# quietly and before the first test: a first start of wine prints
# notices on stderr, and the services it starts keep the streams of the
# program that started them open, which a test's output must not have.
wineboot -i </dev/null >/dev/null 2>&1 || true
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
