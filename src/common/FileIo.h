#pragma once
// Plain POSIX file I/O with one rule for interruptions: a read or write that a
// signal interrupts is retried, and a close is never retried. Each returns 0
// or the errno of the failure.
#include <sys/types.h>

#include <cstddef>
#include <string_view>

// Reads up to count bytes into buffer; *got is 0 at the end of the file.
int ReadSome(int fd, char* buffer, std::size_t count, std::size_t* got);
// Writes every byte, in as many calls as the system needs.
int WriteAll(int fd, std::string_view bytes);
// Releases fd. EINTR counts as closed: Linux has released the descriptor by
// then, and a second close could close a file another thread just opened.
// Other failures (a write-back the file system reports late) are returned.
int CloseFile(int fd);
