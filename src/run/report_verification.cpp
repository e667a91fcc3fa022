/*
 * Checks a finished report by making it again and comparing the two byte for byte. The facts in
 * the report's XMP packet are read back into run settings, the export comes from the file given or
 * from the attachment, and the run's own pipeline draws from them at the recorded instant. Each
 * reading step returns false with a verdict and reason in a Stop, which ends the check. Nothing is
 * drawn until the export's SHA-256 and size, and the files of any embedded fonts, match what the
 * report records. The digest runs on a second thread, which verify() waits for before it reads the
 * result or lets go of the export's bytes.
 */
#include "run/report_verification.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "base/failure_reason.h"
#include "base/located_error.h"
#include "export/export_decode.h"
#include "os/file_name.h"
#include "os/file_reading.h"
#include "os/sha256.h"
#include "os/temporary_folder.h"
#include "os/thread.h"
#include "pdf/pdf_file_reading.h"
#include "run/font_files.h"
#include "run/report_pipeline.h"
#include "run/run_clock.h"

namespace {

// The largest report read: a report of an export of 2 GiB with that export attached.
constexpr std::uint64_t MAX_REPORT_BYTES = std::uint64_t{8} << 30;
// The trailing space is part of the prefix: the version is appended straight after it, both to
// test the creator and to word the verdict.
constexpr std::string_view PRODUCER_PREFIX = "covreport ";

// The facts the report's XMP packet states, by property name.
using Facts = std::map<std::string, std::string>;

// How the check ends where it cannot go on.
struct Stop {
  // The default verdict goes with an empty reason, which verify() reads as "no step has stopped
  // the check yet"; a step that fails has to set both.
  Verdict verdict = Verdict::cannot_verify;
  std::string reason;
};

// Pairs the verdict with its one-line message, so the wording and the verdict cannot part.
// cannot_verify leaves the switch and is worded by the last return, which also gives the function
// a value on every path.
Verification said(const std::string& report, Verdict verdict, const std::string& what) {
  switch (verdict) {
    case Verdict::verified:
      return {verdict, "verified: " + report + " is " + what};
    case Verdict::not_verified:
      return {verdict, "not verified: " + report + ": " + what};
    case Verdict::cannot_verify:
      break;
  }
  return {verdict, "cannot verify: " + report + ": " + what};
}

// The facts of the report's packet; false with the reason where the file is no covreport report.
bool read_facts(std::string_view pdf, Facts* facts, Stop* stop) {
  // The signature has to be at byte 0; a PDF with anything in front of it is turned away here,
  // before the packet is searched for.
  if (!pdf.starts_with("%PDF-")) {
    *stop = {Verdict::cannot_verify, "it is not a PDF file"};
    return false;
  }
  std::string_view packet;
  if (!find_xmp_packet(pdf, &packet)) {
    *stop = {Verdict::cannot_verify, "it is not a report covreport made: it has no XMP packet"};
    return false;
  }
  // emplace() keeps the first value where a property name comes twice; later ones are ignored.
  for (XmpProperty& property : read_xmp_properties(packet)) {
    facts->emplace(std::move(property.name), std::move(property.value));
  }
  // The lookup inserts an empty value where the packet states no creator, so that case fails the
  // prefix test below and is reported as an empty creator.
  const std::string& producer = (*facts)["xmp:CreatorTool"];
  if (!producer.starts_with(PRODUCER_PREFIX)) {
    *stop = {Verdict::cannot_verify,
             "it is not a report covreport made: its creator is " + quoted_value(producer)};
    return false;
  }
  // The version must match exactly, as the final comparison is of whole files: another version may
  // draw the same export differently without anything being wrong with the report.
  const std::string ours = std::string(PRODUCER_PREFIX) + COVREPORT_VERSION;
  if (producer != ours) {
    *stop = {Verdict::not_verified,
             "it was made by " + producer + ", and this is " + ours + ": verify it with " +
                 producer + ", as a tool is qualified for a project version by version"};
    return false;
  }
  // The later steps read these names with at(), which throws for an absent one, so their presence
  // is settled here. The embedded fonts are not in the list, since a report drawn with the named
  // font need not state any; open_fonts() asks for them when they are due.
  for (const char* name :
       {"xmp:CreateDate", "covreport:ProjectFileName", "covreport:ReportOptions",
        "covreport:ReportKind", "covreport:AnalysisKind", "covreport:ExportFileName",
        "covreport:ExportFileSizeBytes", "covreport:ExportFileSHA256"}) {
    if (facts->find(name) == facts->end()) {
      *stop = {Verdict::not_verified, "its XMP packet states no " + std::string(name)};
      return false;
    }
  }
  return true;
}

// The options the report records, read back into the settings that make the same bytes; the
// name --font gave, in *font_name.
bool read_options(const std::string& options, RunSettings* settings, std::string* font_name,
                  Stop* stop) {
  // Options are split at white space, and an empty text leaves the settings at their defaults. The
  // --font branch takes its name within its own condition, so a --font that ends the text falls
  // through to the refusal. The name goes to *font_name and not into the settings, because it is a
  // name to tell the user and not a path that can be opened.
  std::istringstream words(options);
  std::string word;
  while (words >> word) {
    if (word == "--attach-export") {
      settings->attach_export = true;
    } else if (word == "--embed-font") {
      settings->embed_font = true;
    } else if (word == "--pdfa") {
      settings->pdfa = true;
    } else if (word == "--font" && words >> *font_name) {
    } else {
      *stop = {Verdict::not_verified, "its options " + quoted_value(options) +
                                          " are not options "
                                          "covreport records"};
      return false;
    }
  }
  return true;
}

// Both words are looked up before either is stored, so a refusal leaves the settings as they were
// and the at() calls at the end cannot throw.
bool read_kind(const Facts& facts, RunSettings* settings, Stop* stop) {
  const std::string& kind = facts.at("covreport:ReportKind");
  const std::string& analysis = facts.at("covreport:AnalysisKind");
  const std::map<std::string, ReportKind> kinds = {
      {"module", ReportKind::module},
      {"source", ReportKind::source},
      {"exclusions only", ReportKind::exclusions_only}};
  const std::map<std::string, AnalysisKind> analyses = {{"all", AnalysisKind::whole},
                                                        {"multiple", AnalysisKind::multiple},
                                                        {"none", AnalysisKind::none}};
  if (!kinds.contains(kind) || !analyses.contains(analysis)) {
    *stop = {Verdict::not_verified, "its report kind " + quoted_value(kind) + " or analysis " +
                                        quoted_value(analysis) + " is not one covreport makes"};
    return false;
  }
  settings->report_kind = kinds.at(kind);
  settings->analysis = analyses.at(analysis);
  return true;
}

// The instant the report is dated, from its xmp:CreateDate, always in Japan Standard Time.
bool read_instant(const std::string& date, std::chrono::sys_seconds* instant, Stop* stop) {
  // A date such as 2026-12-15T08:30:00+09:00 has 19 characters up to the seconds and 6 of zone,
  // hence the 25. made_from() relies on that length too when it edits the date by position.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char zone[8] = {};
  if (date.size() != 25 ||
      std::sscanf(date.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%6s", &year, &month, &day, &hour, &minute,
                  &second, zone) != 7 ||
      std::string_view(zone) != "+09:00") {
    *stop = {Verdict::not_verified,
             "its date " + quoted_value(date) + " is not one covreport writes"};
    return false;
  }
  using namespace std::chrono;
  // Japan Standard Time is nine hours ahead of UTC, and the hour may go negative: 08:30 on 15
  // December gives -1 hour and 30 minutes from that day's start, which is 23:30 UTC on the 14th.
  const sys_days days =
      year_month_day{std::chrono::year{year}, std::chrono::month(month), std::chrono::day(day)};
  *instant = days + hours{hour - 9} + minutes{minute} + seconds{second};
  return true;
}

// The export's bytes: --export's file, else the one attached.
bool read_export(const RunSettings& settings, const RunSettings& recorded, std::string_view pdf,
                 std::string* bytes, std::string* modified, Stop* stop) {
  // The attachment is looked for even when --export gives a file: its modification date is needed
  // to make the same attachment again, and a report that records an attachment it does not hold
  // fails whatever file is given.
  FoundEmbeddedFile attached;
  bool found = false;
  std::string err;
  if (!find_embedded_file(pdf, &attached, &found, &err)) {
    *stop = {Verdict::not_verified, err};
    return false;
  }
  if (recorded.attach_export && !found) {
    *stop = {Verdict::not_verified, "the export it records as attached is not in it"};
    return false;
  }
  *modified = attached.modified;
  // A file given with --export takes precedence over the attached bytes. Failing to read it says
  // nothing about the report, so the verdict is cannot_verify.
  if (!settings.export_file.empty()) {
    FileStamp stamp;
    bool too_large = false;
    std::string why;
    if (!read_whole_file(settings.export_file, MAX_EXPORT_BYTES, bytes, &stamp, &too_large, &why)) {
      *stop = {Verdict::cannot_verify, "cannot read the export " +
                                           quoted_value(settings.export_file) + ": " +
                                           (too_large ? "it is larger than 2 GiB" : why)};
      return false;
    }
    return true;
  }
  if (!found) {
    *stop = {Verdict::cannot_verify,
             "no export is attached to it, and none was given: give the export it was made "
             "from with --export FILE"};
    return false;
  }
  *bytes = std::move(attached.data);
  return true;
}

// The export's SHA-256, taken on a second thread while the fonts are opened and the export
// copied: the check costs no time of its own.
struct ExportDigest {
  // A view of the caller's bytes, not a copy: they must stay in place and unchanged until the
  // digest is taken.
  std::string_view bytes{};
  std::string sha256{};
  std::string why{};
  // Written by the thread that takes the digest, so it and the two strings may be read only after
  // that thread has been waited for.
  bool taken = false;
};

// Has the signature a thread's start asks for, and is called directly when no thread can be
// started; the result reaches the caller through the struct either way.
void take_digest(void* argument) {
  auto* digest = static_cast<ExportDigest*>(argument);
  digest->taken = sha256_of(digest->bytes, &digest->sha256, &digest->why);
}

// To be called once the digest's thread has ended. The size is compared as decimal text, the form
// in which the packet records it.
bool check_export(const Facts& facts, const ExportDigest& digest, Stop* stop) {
  if (!digest.taken) {
    *stop = {Verdict::cannot_verify, "cannot read the export: " + digest.why};
    return false;
  }
  const std::string& recorded = facts.at("covreport:ExportFileSHA256");
  const std::string& recorded_size = facts.at("covreport:ExportFileSizeBytes");
  const std::string size = std::to_string(digest.bytes.size());
  if (digest.sha256 != recorded || size != recorded_size) {
    *stop = {Verdict::not_verified,
             "the export differs from the one it was made from: its SHA-256 is " + digest.sha256 +
                 " and its size " + size + " bytes, the report records " + recorded + " and " +
                 recorded_size + " bytes"};
    return false;
  }
  return true;
}

// The fonts the report was drawn with, opened; none where it names its font only.
bool open_fonts(const RunSettings& settings, const RunSettings& recorded,
                const std::string& font_name, const Facts& facts,
                std::shared_ptr<const FontList>* fonts, Stop* stop) {
  // Leaves *fonts null, which the job takes to mean the named font.
  if (!recorded.embed_font) return true;
  // The sources follow the recorded options; from the current command line only the font's path is
  // taken, and only where the report records a --font name.
  RunSettings sources_of = recorded;
  if (!font_name.empty()) {
    if (settings.font_file.empty()) {
      *stop = {Verdict::cannot_verify, "it was drawn with the font " + quoted_value(font_name) +
                                           ": give that font with --font FILE"};
      return false;
    }
    sources_of.font_file = settings.font_file;
  }
  std::vector<FontSource> sources;
  std::string err;
  if (!font_sources(sources_of, &sources, &err) || !open_font_list(sources, fonts, &err)) {
    *stop = {Verdict::cannot_verify, err};
    return false;
  }
  std::vector<FontProvenance> recorded_fonts;
  const auto stated = facts.find("covreport:EmbeddedFonts");
  if (stated == facts.end() || !fonts_from_text(stated->second, &recorded_fonts)) {
    *stop = {Verdict::not_verified,
             "it records no embedded fonts its options say it was drawn with"};
    return false;
  }
  // Fonts are matched by the SHA-256 of their files, so a renamed or moved font passes and a
  // different font under the same name does not. One opened face outside the recorded list is
  // enough to stop.
  for (const ListedFace& face : (*fonts)->faces) {
    if (std::none_of(
            recorded_fonts.begin(), recorded_fonts.end(),
            [&face](const FontProvenance& font) { return font.sha256 == face.file_sha256; })) {
      *stop = {Verdict::cannot_verify,
               quoted_value(face.source.path) + " is not a font the report was drawn with: its " +
                   "SHA-256 " + face.file_sha256 + " is not among those it records"};
      return false;
    }
  }
  return true;
}

// What the report is, said of a verified one.
std::string made_from(const Facts& facts) {
  const std::string& kind = facts.at("covreport:ReportKind");
  const std::string& analysis = facts.at("covreport:AnalysisKind");
  const std::string kind_text =
      kind == "exclusions only" ? "an exclusions-only report" : "a " + kind + " report";
  const std::string analysis_text = analysis == "all"        ? "of a whole analysis"
                                    : analysis == "multiple" ? "of a multiple analysis"
                                                             : "without an analysis";
  // Turns 2026-12-15T08:30:00+09:00 into 2026-12-15 08:30:00 +09:00: the T at index 10 becomes a
  // space, and another goes in at index 19, before the zone.
  std::string date = facts.at("xmp:CreateDate");
  date[10] = ' ';
  date.insert(19, " ");
  return "the report " + std::string(PRODUCER_PREFIX) + COVREPORT_VERSION + " makes from " +
         facts.at("covreport:ExportFileName") + " (sha256 " +
         facts.at("covreport:ExportFileSHA256") + ") as " + kind_text + " " + analysis_text +
         " at " + date;
}

// Where the file parts from the report made again.
std::string difference(std::string_view file, std::string_view remade) {
  // Ends as the length of the common beginning. The function is called only for files that differ,
  // so at most one of the two can be used up at that point. If the remade report has 1000 bytes
  // and the file repeats them and goes on to 1200, the message says 200 bytes more from byte 1000
  // on.
  std::size_t at = 0;
  while (at < file.size() && at < remade.size() && file[at] == remade[at]) ++at;
  if (at == remade.size()) {
    return "it holds " + std::to_string(file.size() - remade.size()) +
           " bytes more than the report covreport makes, from byte " + std::to_string(at) +
           " on: something was appended to it, such as an update";
  }
  if (at == file.size()) {
    return "it ends at byte " + std::to_string(at) +
           ", before the report covreport makes does (at " + "byte " +
           std::to_string(remade.size()) + ")";
  }
  std::string where =
      "it differs from the report covreport makes from byte " + std::to_string(at) + " on";
  // The object is looked up in the file under check, not in the remade one; 0 means that no object
  // can be named, and the offset stands alone.
  if (const std::uint32_t object = object_at_offset(file, at); object != 0) {
    where += ", in object " + std::to_string(object);
  }
  return where;
}

Verification verify(const RunSettings& settings) {
  const std::string& report = settings.verify_report;
  std::string pdf;
  FileStamp stamp;
  bool too_large = false;
  std::string why;
  if (!read_whole_file(report, MAX_REPORT_BYTES, &pdf, &stamp, &too_large, &why)) {
    return said(report, Verdict::cannot_verify,
                "cannot read it: " + (too_large ? std::string("it is larger than 8 GiB") : why));
  }
  Facts facts;
  Stop stop;
  RunSettings recorded;
  std::string font_name;
  std::chrono::sys_seconds instant;
  std::string export_bytes;
  std::string modified;
  std::shared_ptr<const FontList> fonts;
  // The order matters: read_facts() fills the facts the others look up, and read_export() needs
  // the recorded options. The first failure skips the rest, at a point where there is no thread or
  // temporary folder to clean up.
  if (!read_facts(pdf, &facts, &stop) ||
      !read_options(facts["covreport:ReportOptions"], &recorded, &font_name, &stop) ||
      !read_kind(facts, &recorded, &stop) ||
      !read_instant(facts["xmp:CreateDate"], &instant, &stop) ||
      !read_export(settings, recorded, pdf, &export_bytes, &modified, &stop)) {
    return said(report, stop.verdict, stop.reason);
  }
  // From here until wait_for_thread() the second thread may be reading export_bytes, so nothing in
  // between may change or release it.
  ExportDigest digest{.bytes = export_bytes};
  Thread digesting;
  if (!start_thread(&digesting, take_digest, &digest)) take_digest(&digest);
  // Kept apart from stop, because the fonts can fail before the digest is known and the export's
  // reason is to come first.
  Stop font_stop;
  const bool fonts_opened = open_fonts(settings, recorded, font_name, facts, &fonts, &font_stop);
  recorded.project_file_name = facts["covreport:ProjectFileName"];
  // The export is read from a file, as a run reads it, and the report's spool goes to a
  // temporary folder; an export given is read where it lies, the attached one from a copy the
  // system holds.
  std::string folder;
  TemporaryCopy copy;
  // The folder is needed even when --export gives the file, for the report's own path. copied is
  // false when the folder could not be made as well, so one test covers both failures, with the
  // cause in why.
  const bool folder_made = make_temporary_folder(&folder, &why);
  const bool copied = folder_made && (!settings.export_file.empty() ||
                                      make_temporary_copy(folder, export_bytes, &copy, &why));
  wait_for_thread(&digesting);
  // The first reason stands: the export's, then the fonts', then the folder's.
  if (!check_export(facts, digest, &stop) || !fonts_opened || !copied) {
    remove_temporary_copy(&copy);
    if (folder_made) remove_temporary_folder(folder);
    // An empty reason here means that the export passed, since check_export() is the only step in
    // this condition that writes to stop. The fonts' reason is then used if they failed, and the
    // copy's otherwise.
    if (stop.reason.empty())
      stop = fonts_opened ? Stop{Verdict::cannot_verify,
                                 "cannot make a temporary copy of the export: " + why}
                          : font_stop;
    return said(report, stop.verdict, stop.reason);
  }
  // Releases what can be 2 GiB before the drawing reads the export again from its file. Assigning
  // a new string is used because clear() may keep the memory. digest.bytes must not be used after
  // this.
  export_bytes = std::string();
  recorded.export_csv_name = settings.export_file.empty() ? copy.path : settings.export_file;
  ReportJob job = report_job(recorded, jst_dates(instant), fonts);
  job.report_path = path_in_folder(folder, "report.pdf");
  job.export_name = settings.export_file.empty() ? "the attached export" : settings.export_file;
  // Without this the attachment would state the modification time of the file now read, and the
  // remade bytes would differ from the report's.
  job.export_modified = modified;
  // What the report records of names, as it records them, whatever the files are called now.
  job.provenance.export_file_name = facts["covreport:ExportFileName"];
  job.provenance.options = facts["covreport:ReportOptions"];
  // Each face's file under the name the report gives the file of that SHA-256.
  std::vector<FontProvenance> recorded_fonts;
  // report_job() sees the fonts' present file names, while the report states those of the day it
  // was made. Matching on the SHA-256 puts the recorded names back, so that a font renamed since
  // does not show up as a difference.
  if (fonts != nullptr && fonts_from_text(facts["covreport:EmbeddedFonts"], &recorded_fonts)) {
    for (FontProvenance& font : job.provenance.fonts) {
      for (const FontProvenance& recorded_font : recorded_fonts) {
        if (recorded_font.sha256 == font.sha256) font.file_name = recorded_font.file_name;
      }
    }
  }
  // The same drawing that write_report() uses, but rendered to memory instead of saved, since only
  // the bytes are wanted.
  DrawnReport drawn = draw_overlapped(job);
  std::string remade;
  std::string err;
  const bool made = drawn.outcome.ok && render_document(&drawn.document, &remade, &err);
  // Rendering is skipped when the drawing fails, so the reason is then taken from the outcome;
  // after a failed rendering err already holds it.
  if (!drawn.outcome.ok) err = drawn.outcome.err;
  // Lets go of the document, whose spool lies in the temporary folder, before that folder is
  // removed.
  drawn = DrawnReport{};
  remove_temporary_copy(&copy);
  remove_temporary_folder(folder);
  if (!made) return said(report, Verdict::not_verified, "it cannot be made again: " + err);
  if (remade != pdf) return said(report, Verdict::not_verified, difference(pdf, remade));
  return said(report, Verdict::verified, made_from(facts));
}

}  // namespace

// An exception, such as one for memory running out, ends as cannot_verify: the check itself broke
// off, which says nothing about the report.
Verification verify_report(const RunSettings& settings) {
  try {
    return verify(settings);
  } catch (const std::exception& e) {
    return said(settings.verify_report, Verdict::cannot_verify, failure_reason(e));
  }
}
