/*
 * Runs external programs on a GPX file and turns their verdict or output into plain results for
 * the tests. Both readers go through one helper that starts the program, waits for it and fills
 * error on failure. For gpsbabel the captured CSV is then split into rows, the header row is
 * mapped to column numbers, and each later row becomes one point.
 */
#include "history/GpxReaders.h"

#include <QProcess>
#include <QStringList>
#include <map>

namespace {

bool Run(const QString& program, const QStringList& args, QByteArray& out, std::string& error) {
  QProcess process;
  process.start(program, args);
  // The wait also fails when the program could not be started, so a missing program ends here just
  // like one still running after 60 seconds.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
    error = program.toStdString() + " did not run: " + process.errorString().toStdString();
    return false;
  }
  out = process.readAllStandardOutput();
  if (process.exitCode() != 0) {
    error = program.toStdString() + " failed: " + process.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// One CSV row; quoted fields may hold commas and doubled quotes.
std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    // Has to come before the plain quote case, which would take the pair as a close and a reopen
    // and lose the character. The row "a ""b"", c" gives the single field a "b", c.
    if (c == '"' && quoted && i + 1 < row.size() && row[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

bool ReadWithGpsbabel(const std::string& path, std::vector<BabelPoint>& points, std::string& error) {
  QByteArray out;
  // The output goes to standard output, where Run collects it, with times in UTC whatever the
  // computer's zone.
  const QStringList args = {"-t", "-i", "gpx", "-f", QString::fromStdString(path), "-o", "unicsv,utc=0", "-F", "-"};
  if (!Run(QStringLiteral("gpsbabel"), args, out, error)) return false;
  const QList<QByteArray> rows = out.split('\n');
  std::map<std::string, size_t> column;
  const std::vector<std::string> header = Fields(rows.value(0).toStdString());
  for (size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
  if (!column.count("Latitude") || !column.count("Longitude")) {
    error = "no coordinates in gpsbabel's output: " + out.toStdString();
    return false;
  }
  points.clear();
  for (qsizetype r = 1; r < rows.size(); ++r) {
    if (rows[r].trimmed().isEmpty()) continue;
    const std::vector<std::string> f = Fields(rows[r].toStdString());
    // A column missing from the header, or beyond the end of a short row, reads as empty text. The
    // count check comes first because column[name] would insert a missing name with index 0.
    auto at = [&](const char* name) { return column.count(name) && column[name] < f.size() ? f[column[name]] : ""; };
    BabelPoint p;
    p.lat = std::stod(at("Latitude"));
    p.lon = std::stod(at("Longitude"));
    p.date = at("Date");
    p.time = at("Time");
    p.fix = at("FIX");
    p.notes = at("Notes");
    points.push_back(p);
  }
  return true;
}

bool XmllintAccepts(const std::string& path, std::string& error) {
  QByteArray out;
  return Run(QStringLiteral("xmllint"), {"--noout", QString::fromStdString(path)}, out, error);
}
