/*
 * Builds a scan script, compresses a one-colour square to memory with it and returns the JPEG
 * bytes as a string.
 */
#include "map/ProgressiveJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

jpeg_scan_info Scan(int first, int last, int ah, int al) {
  jpeg_scan_info scan{};
  scan.comps_in_scan = 1;
  scan.component_index[0] = 0;
  scan.Ss = first;
  scan.Se = last;
  scan.Ah = ah;
  scan.Al = al;
  return scan;
}

// libjpeg requires that error_exit does not return; its default ends the process, whereas an
// exception lets just the calling test fail.
[[noreturn]] void Throw(j_common_ptr) { throw std::runtime_error("libjpeg could not write the fixture"); }

}  // namespace

std::string ManyScanJpeg(int levels, int size, int grey) {
  std::vector<jpeg_scan_info> scans;
  for (int k = 0; k < 64; ++k) scans.push_back(Scan(k, k, 0, levels));
  // With levels 2 the first 64 scans send each coefficient without its two lowest bits, 64 more
  // add bit 1 and the last 64 add bit 0: 192 in all.
  for (int bit = levels; bit > 0; --bit) {
    for (int k = 0; k < 64; ++k) scans.push_back(Scan(k, k, bit, bit - 1));
  }

  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  errors.error_exit = Throw;
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(size);
  cinfo.image_height = static_cast<JDIMENSION>(size);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  // Set after jpeg_set_defaults, which clears any scan script. libjpeg keeps only the pointer, so
  // scans must outlive the compression.
  cinfo.scan_info = scans.data();
  cinfo.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(size), static_cast<JSAMPLE>(grey));
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(out), outSize);
  std::free(out);
  return bytes;
}
