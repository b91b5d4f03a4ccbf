// shown_texts.h -- the texts of the toolkit-free code as the player sees them. The game
// description's title and unit and the framework's messages are written in the system's
// language where they are made; they are translated where they are shown, through the one
// context kTextContext that message boxes, the string table and this file share.
#pragma once

#include "framework/mg_game.h"

#include <QString>

#include <span>
#include <string>

inline constexpr char kTextContext[] = "Mg";

// The game's title and score unit in the player's language (as given without a translation).
// The stored names (the profile's) always take the title as given.
QString mgShownTitle(const MgGameInfo& info);
QString mgShownUnit(const MgGameInfo& info);

// The text in the player's language.
QString mgShownText(const char* text);

// A name of the record as the player sees it: the record's default name (kDefaultPlayerName,
// which the record file and the ranking keep as it is) in the player's language, cut to the
// name's byte limit; any other name as it stands.
QString mgShownPlayerName(const QString& stored);

// Every text of the toolkit-free code that the player can see, as the translator gets it.
std::span<const char* const> mgPlainTexts();
