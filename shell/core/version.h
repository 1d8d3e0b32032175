#pragma once
// The version: the About box's version field (14 columns) shows it, the
// start-up banner shows it with the platform after the product line.
constexpr const char kOrvelVersion[] = "Version 1.0";
constexpr const char kOrvelVersionLine[] = "Version 1.0 for Linux";
static_assert(sizeof(kOrvelVersion) - 1 <= 14, "the About box's version field is 14 columns");
