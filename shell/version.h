#pragma once
// Second line of the banner and the About box's version field.
constexpr const char kOrvelVersionLine[] = "Version 1.0 for Linux";
