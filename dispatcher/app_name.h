// The application the client registers its users under and quayadm takes
// when no --app is given.  The dispatcher itself serves any application.
#pragma once

constexpr char kAppName[] = "MLNORVEL";
