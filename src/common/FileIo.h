#pragma once
// Plain POSIX file I/O with one rule for interruptions: a read or write that a
// signal interrupts is retried, and a close is never retried. Each returns 0
// or the errno of the failure.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Reads up to count bytes into buffer; *got is 0 at the end of the file.
int ReadSome(int fd, char* buffer, std::size_t count, std::size_t* got);
// Writes every byte, in as many calls as the system needs.
int WriteAll(int fd, std::string_view bytes);
// Up to count bytes from offset into out, fewer only at the end of the file;
// the file position stays where it was.
int ReadAt(int fd, off_t offset, std::size_t count, std::string& out);
// Every byte at offset, the file position left alone.
int WriteAt(int fd, off_t offset, std::string_view bytes);
// Releases fd. EINTR counts as closed: Linux has released the descriptor by
// then, and a second close could close a file another thread just opened.
// Other failures (a write-back the file system reports late) are returned.
int CloseFile(int fd);
