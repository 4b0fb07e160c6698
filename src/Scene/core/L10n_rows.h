#pragma once
// The rows of the text table, kept in files by the screens that show them.
// Field order of each row: key, en, ru, de, fr, es, pt, it, tr, zh, ja, hi.
#include "L10n.h"

// Texts of the boards, games, clocks, results and puzzles.
QList<TextRow> gameTextRows();
// Texts of the menus, settings, sign-in, library and prompts.
QList<TextRow> appTextRows();
// The two texts that name the server's host.
QList<TextRow> hostTextRows(const QString& host);

QString authorizationTitleKey(const QString& host);
QString deleteAccountNoticeKey(const QString& host);
