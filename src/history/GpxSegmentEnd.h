#pragma once
// Where the last track segment of a GPX document ends, found by an XML
// reader rather than by the layout of the file's last lines, so that a day
// file another program re-saved (indented, with comments or more elements
// after the closing tags) takes new points as well as one Plover wrote.
#include <sys/types.h>

#include <string_view>

struct SegmentEnd {
  // Where a new point goes: the start of the segment's end tag, or of its
  // line when only blanks precede the tag there.
  off_t insertAt = -1;
  // Just after the end tag of the document's root.
  off_t rootEnd = -1;
  // From insertAt to rootEnd only the end tags of the segment, its track and
  // the root, with blanks between them; after rootEnd only blanks and
  // Plover's own markers. Such a tail can be moved on in place.
  bool plainTail = false;
};

// The target of the processing instructions Plover leaves after the root
// while it moves the closing tags of a day file on into the file's next block.
inline constexpr std::string_view kGpxMarkerTarget = "plover";

// Reads the last bytes of a file (tail, which begins at byte tailStart of the
// file) from the start of a track point on, as the reader would read them
// inside the document. False when no point in the tail leads to a well-formed
// end: the whole file must then be read.
bool FindSegmentEndInTail(std::string_view tail, off_t tailStart, SegmentEnd& end);

// Reads the whole document from fd. 0; EBADMSG when it is no well-formed
// UTF-8 XML, holds no track segment or ends its last one as an empty
// element; or the errno of a failed read.
int FindSegmentEndInFile(int fd, SegmentEnd& end);
