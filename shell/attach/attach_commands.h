// The commands of attachments, save to file, insert file and search.
#pragma once

// Fills their command rows; ScreensRegister calls it.
void AttachCommandsRegister();
