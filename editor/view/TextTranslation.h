// The label view's two translation conversions through the optional
// translation servers (platform/transsrv/TransServer.h holds their ids and
// interface).
#pragma once

#include "platform/framework/include/framework.h"

// Whether server nServer (0 or 1) is installed: its ProgID resolves to a
// class id. Asked anew each time.
BOOL IsTranslationServerInstalled(int nServer);
// Translates the text with server nServer: a new server object is created,
// started, opened, asked and closed. A server that cannot be created, started
// or asked, or that is not ready, shows message 1331. TRUE only when the
// translation succeeded with a non-empty text, which then replaces strText;
// an error after a good translation (in Close) keeps the translated text.
BOOL TranslateWithServer(int nServer, CString& strText);
