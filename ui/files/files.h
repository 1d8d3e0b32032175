// The client's file layer: every file and directory access goes through
// these operations.  Results are a handle, a count, a position or 0, or a
// negative file error code.  Each operation has a quiet form (suffix Quiet)
// that only returns the code, and a reporting form that hands a failure to
// the current error hook and returns the hook's answer.
#pragma once
#include <cstdint>

// Buffer sizes callers use for path pieces.
constexpr int kPathDriveSize = 25;   // "X:" (up to 24 characters in PathFull's form)
constexpr int kPathDirSize = 72;     // up to 71 characters
constexpr int kPathNameSize = 14;    // up to 13 characters
constexpr int kPathSize = 128;       // a whole path

// File error codes.
constexpr int16_t kFileErrOther = -1200;
constexpr int16_t kFileErrDiskFull = -1210;
constexpr int16_t kFileErrNotFound = -1220;
constexpr int16_t kFileErrAccess = -1240;
constexpr int16_t kFileErrLocked = -1250;
constexpr int16_t kFileErrSharing = -1260;
constexpr int16_t kFileErrNoPath = -1270;
constexpr int16_t kFileErrEof = -1280;
constexpr int16_t kFileErrExists = -1290;
// Directory error codes.
constexpr int16_t kDirErrFailed = -6000;
constexpr int16_t kDirErrCreate = -6010;
constexpr int16_t kDirErrRemove = -6020;
constexpr int16_t kDirErrChange = -6030;
constexpr int16_t kDirErrDrive = -6040;
constexpr int16_t kDirErrNoMoreDirs = -6050;
constexpr int16_t kDirErrNoMoreFiles = -6060;
constexpr int16_t kDirErrAtRoot = -6070;
constexpr int16_t kDirErrNoMoreDrives = -6080;

// Client open modes.
constexpr uint16_t kOpenReadCompat = 0x00;
constexpr uint16_t kOpenReadWriteDenyAll = 0x12;
constexpr uint16_t kOpenReadDenyWrite = 0x20;
constexpr uint16_t kOpenReadDenyNone = 0x40;
constexpr uint16_t kOpenReadWriteDenyNone = 0x42;
constexpr uint16_t kOpenWriteDenyWrite = 0x21;

// OS/2 error number -> file error code.
int16_t OsErrorCode(int os2Error);

// ---- error hook stack ------------------------------------------------------
// hook(code, file handle): 0 asks the caller to repeat, otherwise the code
// to return.
using ErrHook = int16_t (*)(int16_t code, int16_t handle);
int16_t ErrHookPush(ErrHook hook);   // 0; -150 when 5 hooks are saved
int16_t ErrHookPop();                // 0; -151 when no hook is installed
// Calls the current hook; with none installed answers the code itself.
int16_t ErrHookCall(int16_t code, int16_t handle);
void ErrHookReset();                 // forget every hook (exit, tests)

// Name recorded for a file handle, or for a failed name-based operation
// under its error code; empty text when none.
void FileNameFor(int16_t key, char* out, int outSize);
void FileLayerReset();               // forget every recorded name (exit, tests)

// ---- file operations -------------------------------------------------------
int16_t FileOpen(const char* name, uint16_t mode);
int16_t FileOpenQuiet(const char* name, uint16_t mode);
int16_t FileCreate(const char* name, uint16_t mode);          // 0: read/write deny all
int16_t FileCreateQuiet(const char* name, uint16_t mode);
int16_t FileCreateAttr(const char* name, uint16_t attributes, uint16_t mode);  // quiet only
int32_t FileRead(int16_t handle, void* buffer, uint32_t count);
int32_t FileReadQuiet(int16_t handle, void* buffer, uint32_t count);
int32_t FileWrite(int16_t handle, const void* buffer, uint32_t count);
int32_t FileWriteQuiet(int16_t handle, const void* buffer, uint32_t count);
int32_t FileSeek(int16_t handle, int32_t distance, int origin);
int32_t FileSeekQuiet(int16_t handle, int32_t distance, int origin);
int16_t FileClose(int16_t handle);
int16_t FileCloseQuiet(int16_t handle);
int16_t FileDelete(const char* name);
int16_t FileDeleteQuiet(const char* name);
int16_t FileRename(const char* from, const char* to);
int16_t FileRenameQuiet(const char* from, const char* to);
int16_t FileReadLine(int16_t handle, char* buffer, int size);
int16_t FileReadLineQuiet(int16_t handle, char* buffer, int size);
int16_t FileWriteLine(int16_t handle, const char* text);
int16_t FileWriteLineQuiet(int16_t handle, const char* text);
int16_t FileSetSize(int16_t handle, uint32_t size);
int16_t FileSetSizeQuiet(int16_t handle, uint32_t size);
// Data, and a directory's names, on the disk before the call returns.
int16_t FileFlushQuiet(int16_t handle);
int16_t DirFlushQuiet(const char* path);
int16_t FileExists(const char* path);                         // 1 or 0
uint32_t FileSize(int16_t handle);                            // 0 on failure
uint32_t FileGetDate(int16_t handle);
uint32_t FileGetTime(int16_t handle);
void FileSetDate(int16_t handle, uint32_t date);
void FileSetTime(int16_t handle, uint32_t time);

// ---- directory operations ----------------------------------------------------
int16_t DriveCurrent(char* buffer);
int16_t DriveSelect(const char* text);
int16_t DriveSelectQuiet(const char* text);
int16_t DriveFirst(char* buffer);
int16_t DriveFirstQuiet(char* buffer);
int16_t DriveNext(char* buffer);
int16_t DriveNextQuiet(char* buffer);
// DirCurrent and DirParent fill a buffer of kPathSize; a directory that
// does not fit fails with kDirErrFailed rather than being cut.
int16_t DirCurrent(char* buffer);
int16_t DirCurrentQuiet(char* buffer);
int16_t DirParent(char* buffer);
int16_t DirParentQuiet(char* buffer);
int16_t DirChange(const char* path);
int16_t DirChangeQuiet(const char* path);
int16_t DirUp();
int16_t DirUpQuiet();
int16_t DirMake(const char* path);
int16_t DirMakeQuiet(const char* path);
int16_t DirRemove(const char* path);
int16_t DirRemoveQuiet(const char* path);
// The searches fill a buffer of kPathNameSize; host names longer than 13
// characters are passed over.
int16_t DirFirst(const char* pattern, char* buffer);
int16_t DirFirstQuiet(const char* pattern, char* buffer);
int16_t DirNext(const char* pattern, char* buffer);
int16_t DirNextQuiet(const char* pattern, char* buffer);
int16_t FileFirst(const char* pattern, char* buffer);
int16_t FileFirstQuiet(const char* pattern, char* buffer);
int16_t FileNext(const char* pattern, char* buffer);
int16_t FileNextQuiet(const char* pattern, char* buffer);
void SearchClose();

// ---- path utilities ------------------------------------------------------------
void PathSplit(const char* path, char* drive, char* dir, char* name);
void PathJoin(char* buffer, const char* drive, const char* dir, const char* name);
int16_t PathCurrent(char* buffer);       // buffer of kPathSize
int16_t PathFull(char* path);            // in place; buffer of kPathSize
void PathShorten(const char* path, int width, char* buffer);  // buffer of width + 1
void PathDefaultExt(char* path, const char* ext);
