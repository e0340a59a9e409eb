#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the demo laboratory is made of: departments, staff, instruments, report items with their
// reference values, orderable tests, specimen types, tube categories, dictionaries, parameters and
// the names patients are drawn from. Plain data; the seed and the generator write it.
namespace lis::demo::catalog {

inline constexpr const char *kHospitalId = "1001";
inline constexpr const char *kSystemCode = "J";
inline constexpr const char *kSystemVersion = "05.00.120416.000";

struct Department {
    int id;
    const char *name;
    char nature; // BMXZ00: 0 ward, 1 clinical department, 2 medical technology, 3 administration
    const char *sortKey;
};
const std::vector<Department> &departments();

// Department ids with a meaning of their own.
inline constexpr int kLaboratory = 301; // 检验科
inline constexpr int kOutpatientDraw = 302; // 门诊采血室
inline constexpr int kMicroLab = 303; // 微生物室
inline constexpr int kAdministration = 901; // 信息科
inline constexpr int kOutpatientClinics[] = { 101, 102, 103, 104, 105 };
inline constexpr int kWards[] = { 201, 202, 203, 204 };

struct Staff {
    int id;
    const char *workNumber;
    const char *name;
    int department;
    QStringList groups; // XT_XTZB00 groups
    QStringList instruments; // instruments with result rights ("*" = all)
    QStringList extraDepartments; // more departments the user may log in to
    bool doctor = false; // requesting doctors have no laboratory rights
};
const std::vector<Staff> &staff();

struct Instrument {
    const char *code;
    const char *name;
    const char *shortName;
    int group; // BM_JYZYZB
    const char *specimen; // default specimen BBID00
    const char *report; // BGMC00
    const char *maker;
    const char *com;
};
const std::vector<Instrument> &instruments();

struct ProfessionalGroup {
    int id;
    const char *name;
};
const std::vector<ProfessionalGroup> &professionalGroups();

// A reference row. Rows that do not depend on age leave the bounds empty (kNoAge) and no unit.
inline constexpr int kNoAge = -1;
struct Reference {
    char sex; // M, F, W
    int ageLow; // kNoAge: empty
    int ageHigh; // kNoAge: empty
    char ageUnit; // Y, M, D; ' ' for a row without age bounds
    const char *low;
    const char *high;
    const char *range; // as printed
    const char *criticalLow = "";
    const char *criticalHigh = "";
};

struct ReportItem {
    int id;
    const char *instrument;
    const char *code; // standard code and instrument channel
    const char *name;
    const char *abbreviation;
    char type; // N numeric, L list, T text, C calculated
    int decimals; // JD0000
    const char *unit;
    const char *defaultResult;
    std::vector<Reference> references;
    // Generation: a typical value and its spread for numeric items where no reference row gives
    // them; for list/text items the normal text and the abnormal one. The generator draws each
    // panel from one patient state (DemoValues.cpp).
    double mean = 0;
    double spread = 0;
    const char *normalText = "";
    const char *abnormalText = "";
    bool bySex() const;
    bool byAge() const;
};
const std::vector<ReportItem> &reportItems();
const ReportItem *findItem(int id);

struct SpecimenType {
    const char *id;
    const char *name;
};
const std::vector<SpecimenType> &specimenTypes();

struct TubeCategory {
    const char *prefix;
    const char *name;
    const char *description;
    const char *additive;
    const char *volume;
    const char *colour; // "r,g,b"
};
const std::vector<TubeCategory> &tubeCategories();

struct TreatmentItem {
    int id;
    const char *number;
    const char *name;
    const char *specimen;
    const char *tube; // TXMQZ0
    const char *instrument;
    std::vector<int> items; // report items
    double price;
    int weight; // how often it is requested, relative
};
const std::vector<TreatmentItem> &treatmentItems();
const TreatmentItem *findTreatment(int id);

struct DictionaryEntry {
    const char *dictionary;
    const char *dictionaryName;
    const char *code;
    const char *value;
    bool isDefault = false;
};
const std::vector<DictionaryEntry> &dictionaryEntries();

struct Parameter {
    const char *name;
    QString value;
    const char *remark;
};
// Every hospital-wide parameter the laboratory client reads, with its default value.
std::vector<Parameter> parameters();

struct Module {
    QString code;
    const char *action; // MKNBMC: the main-window action it switches on
    const char *name;
    const char *openToAll; // BZ0000 "0" = everybody
};
const std::vector<Module> &modules();

struct Right {
    int id;
    const char *type;
    const char *code;
    const char *name;
};
const std::vector<Right> &rights();

struct Group {
    const char *code;
    const char *name;
    const char *level;
    QStringList modules; // "*" = all
};
const std::vector<Group> &groups();

const QStringList &surnames();
const QStringList &givenMale();
const QStringList &givenFemale();
const std::vector<std::pair<const char *, const char *>> &diagnoses(); // ICD code, name

} // namespace lis::demo::catalog
