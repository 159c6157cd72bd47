/*
 * Parses a list line and builds the source its kind calls for. Refusals are not acted on here: a
 * refused template or file entry is moved into its source, refusal and reason included.
 */
#include "map/TileSourceFactory.h"

#include "map/MbtilesTileSource.h"
#include "map/TemplateTileSource.h"
#include "map/TileSourceLine.h"

std::unique_ptr<TileSource> MakeTileSource(const std::string& line, const TileSourceContext& context) {
  TileSourceEntry entry = ParseTileSourceLine(line);
  switch (entry.kind) {
    case TileSourceKind::kUrlTemplate:
      return std::make_unique<TemplateTileSource>(
          std::move(entry), TemplateSourceSettings{context.connection, context.cacheRoot, context.now});
    case TileSourceKind::kMbtilesFile:
      return std::make_unique<MbtilesTileSource>(std::move(entry));
    case TileSourceKind::kLegacyPrefix:
      break;
  }
  // Only prefix lines get here, as the other cases return; the client is dereferenced below.
  if (!context.connection.http) return nullptr;
  return std::make_unique<LegacyTileSource>(entry.address, context.legacyForm, *context.connection.http,
                                            context.connection.proxyHost, context.connection.proxyPort);
}
