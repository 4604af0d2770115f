// "gleaner-cli get-list": downloads the addresses of a list file; and the
// run summary and report that every downloading command gives.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

struct CliArgs;
class CliHost;
struct JobReport;

// "get-list [--app-dir DIR] [--site N] [--json] [--report FILE] --save DIR
// FILE"; args come after the command word. Exit 0 when every picture
// arrived, 1 when some did not or lines were skipped, 2 on bad usage.
int RunGetList(const QStringList &args, FILE *out, FILE *err);

// Where a downloading command puts its run's report.
struct ReportOutput {
    bool m_bJson = false;    // the report as JSON on out instead of the text summary
    QString m_strFile;       // also written here, when given
    bool m_bHandOff = false; // the pictures went to aria2 instead of to disk
};
// The options that fill a ReportOutput, for CliArgs::Parse.
inline const QStringList kReportValueOptions = {QStringLiteral("report")};
inline const QStringList kReportFlags = {QStringLiteral("json")};
ReportOutput ReportOptions(const CliArgs &args);

// Each failed picture of the run on err, as the host heard of it.
void PrintFailures(const CliHost &host, FILE *err);
// The report of a finished run: a line per album, the totals, or the JSON
// instead; written to the report file when one is asked for. EXIT_OK only
// when the report is complete and something was listed or skipped.
int FinishRun(const JobReport &report, const ReportOutput &output, FILE *out, FILE *err);
