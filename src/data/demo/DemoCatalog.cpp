/*
 * Holds the demo laboratory's fixed reference data in function-local static tables: departments,
 * staff, instruments, report items with their reference intervals, orderable treatment items,
 * specimen and tube kinds, dictionary codes, parameters, modules, rights, groups, and pools of
 * names and diagnoses. Each accessor builds its table on the first call and returns a reference to
 * it, except parameters(), which builds a new vector on every call. The tables refer to one
 * another by code or id. Staff name group and instrument codes, instruments name a professional
 * group and a specimen type, and treatment items list report item ids, an instrument, a specimen
 * type and a tube. findItem and findTreatment look entries up through a map built once over the
 * static list, so the pointers they return stay valid for the life of the program.
 */
#include "data/demo/DemoCatalog.h"

#include <algorithm>
#include <unordered_map>

namespace lis::demo::catalog {

const std::vector<Department> &departments()
{
    // Each entry carries an id, a name, a one-character category and a four-digit code that is the
    // id padded with zeros (101 gives "0101"). The clinics 101–105 carry '1', the wards 201–204
    // '0', the laboratory rooms 301–303 '2', and 901 carries '3'.
    static const std::vector<Department> list = {
        { 101, "内科门诊", '1', "0101" },
        { 102, "外科门诊", '1', "0102" },
        { 103, "儿科门诊", '1', "0103" },
        { 104, "妇产科门诊", '1', "0104" },
        { 105, "急诊科", '1', "0105" },
        { 201, "心血管内科病区", '0', "0201" },
        { 202, "呼吸内科病区", '0', "0202" },
        { 203, "普通外科病区", '0', "0203" },
        { 204, "儿科病区", '0', "0204" },
        { 301, "检验科", '2', "0301" },
        { 302, "门诊采血室", '2', "0302" },
        { 303, "微生物室", '2', "0303" },
        { 901, "信息科", '3', "0901" },
    };
    return list;
}

const std::vector<Staff> &staff()
{
    // Each row gives an id, a login code, a name, a department, group codes matching groups(),
    // instrument codes matching instruments(), and a list of strings matching department ids in
    // departments(). The requesting doctors leave all three lists empty and add a trailing true.
    static const std::vector<Staff> list = {
        // The five demo users. 0001 runs the system: every module and every right on every instrument.
        { 1, "0001", "张伟", kLaboratory, { QStringLiteral("01") }, { QStringLiteral("*") },
            { QStringLiteral("302"), QStringLiteral("303") } },
        { 2, "1001", "李娜", kLaboratory, { QStringLiteral("02") }, { QStringLiteral("XS"), QStringLiteral("LX") }, {} },
        { 3, "1002", "王芳", kLaboratory, { QStringLiteral("03") }, { QStringLiteral("*") }, { QStringLiteral("303") } },
        { 4, "2001", "刘静", 201, { QStringLiteral("04") }, {}, {} },
        { 5, "3001", "陈敏", kOutpatientDraw, { QStringLiteral("05") }, {}, {} },
        // Requesting doctors: staff of the hospital without rights in the laboratory system.
        { 101, "5101", "赵强", 101, {}, {}, {}, true },
        { 102, "5102", "孙丽华", 102, {}, {}, {}, true },
        { 103, "5103", "周晓梅", 103, {}, {}, {}, true },
        { 104, "5104", "吴海燕", 104, {}, {}, {}, true },
        { 105, "5105", "郑志刚", 105, {}, {}, {}, true },
        { 106, "5106", "冯建军", 201, {}, {}, {}, true },
        { 107, "5107", "何玉兰", 202, {}, {}, {}, true },
        { 108, "5108", "许文斌", 203, {}, {}, {}, true },
        { 109, "5109", "马秀英", 204, {}, {}, {}, true },
    };
    return list;
}

const std::vector<ProfessionalGroup> &professionalGroups()
{
    // Ids 1 to 4 are the values that instruments() names as each instrument's professional group.
    static const std::vector<ProfessionalGroup> list = {
        { 1, "临检组" },
        { 2, "生化组" },
        { 3, "细菌组" },
        { 4, "体液组" },
    };
    return list;
}

const std::vector<Instrument> &instruments()
{
    // Each instrument gives a code, a full name and a short name, a professional group id from
    // professionalGroups(), a code matching specimenTypes(), a report title, a maker and a port.
    // The two benches BA and SG leave the maker and the port empty. Report items, treatment items
    // and staff rows refer to these codes.
    static const std::vector<Instrument> list = {
        { "XS", "五分类血液分析仪", "血球仪", 1, "01", "血常规检验报告单", "希森美康", "COM1" },
        { "LX", "全自动生化分析仪", "生化仪", 2, "02", "生化检验报告单", "日立", "COM2" },
        { "UF", "全自动尿液分析仪", "尿液仪", 4, "04", "尿液分析报告单", "希森美康", "COM3" },
        { "BA", "微生物培养工作台", "细菌室", 3, "09", "微生物检验报告单", "", "" },
        { "SG", "手工检验台", "手工台", 1, "01", "检验报告单", "", "" },
    };
    return list;
}

bool ReportItem::bySex() const
{
    // True as soon as one interval is tied to a sex; 'W' marks an interval that applies to either
    // sex, as all() sets it. NEUT% has only all() intervals and gives false; RBC, with its 'M' and
    // 'F' entries, gives true.
    return std::any_of(references.begin(), references.end(), [](const Reference &r) { return r.sex != 'W'; });
}

bool ReportItem::byAge() const
{
    // True when any interval has a bound other than kNoAge. WBC, with its day, month and year
    // bands, gives true; ALT, with only sexed() intervals, gives false.
    return std::any_of(references.begin(), references.end(), [](const Reference &r) { return r.ageLow != kNoAge || r.ageHigh != kNoAge; });
}

namespace {

Reference all(const char *low, const char *high, const char *range, const char *critLow = "", const char *critHigh = "")
{
    // An interval for every patient: either sex ('W'), no age bounds and a blank unit. The two
    // critical limits default to empty strings.
    return { 'W', kNoAge, kNoAge, ' ', low, high, range, critLow, critHigh };
}

Reference sexed(char sex, const char *low, const char *high, const char *range, const char *critLow = "", const char *critHigh = "")
{
    // Like all(), but for one sex; the tables below pass 'M' or 'F'.
    return { sex, kNoAge, kNoAge, ' ', low, high, range, critLow, critHigh };
}

Reference aged(
    char sex, int from, int to, const char *low, const char *high, const char *range, const char *critLow = "", const char *critHigh = "")
{
    // The age bounds here carry the unit 'Y', while band() takes its unit from the caller.
    // Consecutive bands in the tables share no end, for example 2–5 followed by 6–12.
    return { sex, from, to, 'Y', low, high, range, critLow, critHigh };
}

// An age band in days or months (newborns and infants).
Reference band(char sex, int from, int to, char unit, const char *low, const char *high, const char *range, const char *critLow = "",
    const char *critHigh = "")
{
    // Passes the unit through unchanged, so the caller chooses days ('D') or months ('M'). The
    // same numbers then mean different spans: 0–5 'M' covers far more than 0–28 'D'.
    return { sex, from, to, unit, low, high, range, critLow, critHigh };
}

ReportItem numeric(int id, const char *instrument, const char *code, const char *name, const char *abbreviation, int decimals,
    const char *unit, std::vector<Reference> refs, double mean, double spread)
{
    // Builds a numeric item of type 'N' with the given decimals and unit, an empty ninth field,
    // and the reference intervals moved in. Mean and spread are set after the braced initializer,
    // which stops at the references.
    ReportItem item { id, instrument, code, name, abbreviation, 'N', decimals, unit, "", std::move(refs) };
    item.mean = mean;
    item.spread = spread;
    return item;
}

ReportItem calculated(int id, const char *instrument, const char *code, const char *name, const char *abbreviation, int decimals,
    const char *unit, std::vector<Reference> refs, double mean, double spread)
{
    ReportItem item = numeric(id, instrument, code, name, abbreviation, decimals, unit, std::move(refs), mean, spread);
    // Reuses numeric() and switches only the type to 'C'. GLB, A/G and IBIL are the items built
    // this way.
    item.type = 'C';
    return item;
}

ReportItem qualitative(int id, const char *instrument, const char *code, const char *name, const char *abbreviation, char type,
    const char *normal, const char *abnormal, const char *range)
{
    // Qualitative items keep zero decimals and no unit. They put the normal text into the ninth
    // field, where numeric() leaves an empty string.
    ReportItem item { id, instrument, code, name, abbreviation, type, 0, "", normal, {} };
    // Only a non-empty range adds an interval: an all() interval that carries the range text and
    // no bounds. ABO and RhD pass "", so they end with no references, and bySex() and byAge() give
    // false for them.
    if (*range)
        item.references.push_back(all("", "", range));
    // The normal and abnormal texts are also kept in their own fields; ABO and RhD pass an empty
    // abnormal text.
    item.normalText = normal;
    item.abnormalText = abnormal;
    return item;
}

} // namespace

const std::vector<ReportItem> &reportItems()
{
    // Built once by a lambda that is called on the spot, because the entries need push_back and
    // the helper functions. C++ initialises the static on the first call only, even when several
    // callers arrive at once.
    static const std::vector<ReportItem> list = [] {
        std::vector<ReportItem> v;
        // Full blood count (reference intervals of the national standard for adults; children by age).
        // Children's intervals of the paediatric standard (WS/T 779); newborns by days, infants by
        // months. A newborn matches both "0-28 days" and "0-5 months": the narrower band wins.
        v.push_back(numeric(1001, "XS", "WBC", "白细胞计数", "WBC", 2, "10^9/L",
            { band('W', 0, 28, 'D', "9.0", "30.0", "9.0-30.0", "4.0", "40.0"),
                band('W', 0, 5, 'M', "4.3", "14.2", "4.3-14.2", "2.0", "30.0"),
                band('W', 6, 11, 'M', "4.8", "14.6", "4.8-14.6", "2.0", "30.0"), aged('W', 1, 1, "5.1", "14.1", "5.1-14.1", "2.0", "30.0"),
                aged('W', 2, 5, "4.4", "11.9", "4.4-11.9", "2.0", "30.0"), aged('W', 6, 12, "4.3", "11.3", "4.3-11.3", "2.0", "30.0"),
                aged('W', 13, 17, "4.1", "11.0", "4.1-11.0", "2.0", "30.0"), all("3.5", "9.5", "3.5-9.5", "2.0", "30.0") },
            6.5, 1.6));
        // From here most items carry a single all() interval. The last two arguments of numeric()
        // are the mean and the spread, for example 60 and 7 for NEUT%.
        v.push_back(numeric(1002, "XS", "NEUT%", "中性粒细胞百分比", "NEUT%", 1, "%", { all("40", "75", "40-75") }, 60, 7));
        v.push_back(numeric(1003, "XS", "LYMPH%", "淋巴细胞百分比", "LYMPH%", 1, "%", { all("20", "50", "20-50") }, 30, 6));
        v.push_back(numeric(1004, "XS", "MONO%", "单核细胞百分比", "MONO%", 1, "%", { all("3", "10", "3-10") }, 6, 1.5));
        v.push_back(numeric(1005, "XS", "EO%", "嗜酸性粒细胞百分比", "EO%", 1, "%", { all("0.4", "8.0", "0.4-8.0") }, 2.5, 1.2));
        v.push_back(numeric(1006, "XS", "BASO%", "嗜碱性粒细胞百分比", "BASO%", 1, "%", { all("0", "1", "0-1") }, 0.4, 0.2));
        v.push_back(numeric(1007, "XS", "NEUT#", "中性粒细胞绝对值", "NEUT#", 2, "10^9/L", { all("1.8", "6.3", "1.8-6.3") }, 3.9, 1.0));
        v.push_back(numeric(1008, "XS", "LYMPH#", "淋巴细胞绝对值", "LYMPH#", 2, "10^9/L", { all("1.1", "3.2", "1.1-3.2") }, 2.0, 0.45));
        v.push_back(numeric(1009, "XS", "MONO#", "单核细胞绝对值", "MONO#", 2, "10^9/L", { all("0.1", "0.6", "0.1-0.6") }, 0.38, 0.1));
        v.push_back(numeric(1010, "XS", "EO#", "嗜酸性粒细胞绝对值", "EO#", 2, "10^9/L", { all("0.02", "0.52", "0.02-0.52") }, 0.16, 0.08));
        v.push_back(numeric(1011, "XS", "BASO#", "嗜碱性粒细胞绝对值", "BASO#", 2, "10^9/L", { all("0", "0.06", "0-0.06") }, 0.03, 0.012));
        v.push_back(numeric(1012, "XS", "RBC", "红细胞计数", "RBC", 2, "10^12/L",
            { sexed('M', "4.3", "5.8", "4.3-5.8"), sexed('F', "3.8", "5.1", "3.8-5.1") }, 4.6, 0.4));
        // The children's bands up to age 12 hold for both sexes, and 13–17 splits by sex. The two
        // sexed() entries without age bounds close the list for adults.
        v.push_back(numeric(1013, "XS", "HGB", "血红蛋白", "HGB", 0, "g/L",
            { band('W', 0, 28, 'D', "145", "225", "145-225", "95", "230"), band('W', 0, 5, 'M', "97", "183", "97-183", "50", "200"),
                band('W', 6, 11, 'M', "97", "141", "97-141", "50", "200"), aged('W', 1, 1, "107", "141", "107-141", "50", "200"),
                aged('W', 2, 5, "112", "149", "112-149", "50", "200"), aged('W', 6, 12, "118", "156", "118-156", "50", "200"),
                aged('M', 13, 17, "129", "172", "129-172", "50", "200"), aged('F', 13, 17, "114", "154", "114-154", "50", "200"),
                sexed('M', "130", "175", "130-175", "50", "200"), sexed('F', "115", "150", "115-150", "50", "200") },
            136, 12));
        v.push_back(numeric(
            1014, "XS", "HCT", "红细胞压积", "HCT", 1, "%", { sexed('M', "40", "50", "40-50"), sexed('F', "35", "45", "35-45") }, 41.5, 3));
        v.push_back(numeric(1015, "XS", "MCV", "平均红细胞体积", "MCV", 1, "fL", { all("82", "100", "82-100") }, 90, 4));
        v.push_back(numeric(1016, "XS", "MCH", "平均红细胞血红蛋白含量", "MCH", 1, "pg", { all("27", "34", "27-34") }, 30, 1.4));
        v.push_back(numeric(1017, "XS", "MCHC", "平均红细胞血红蛋白浓度", "MCHC", 0, "g/L", { all("316", "354", "316-354") }, 335, 8));
        v.push_back(numeric(1018, "XS", "RDW-CV", "红细胞分布宽度", "RDW-CV", 1, "%", { all("11.0", "16.0", "11.0-16.0") }, 13, 0.8));
        v.push_back(numeric(1019, "XS", "PLT", "血小板计数", "PLT", 0, "10^9/L", { all("125", "350", "125-350", "30", "1000") }, 225, 50));
        v.push_back(numeric(1020, "XS", "MPV", "平均血小板体积", "MPV", 1, "fL", { all("7.4", "12.5", "7.4-12.5") }, 10, 0.9));
        v.push_back(numeric(1021, "XS", "PCT", "血小板压积", "PCT", 2, "%", { all("0.10", "0.28", "0.10-0.28") }, 0.21, 0.035));
        v.push_back(numeric(1022, "XS", "PDW", "血小板分布宽度", "PDW", 1, "fL", { all("9.0", "17.0", "9.0-17.0") }, 12, 1.7));

        // Chemistry: liver, kidney, glucose, lipids, electrolytes.
        v.push_back(numeric(2001, "LX", "ALT", "丙氨酸氨基转移酶", "ALT", 0, "U/L",
            { sexed('M', "9", "50", "9-50"), sexed('F', "7", "40", "7-40") }, 24, 9));
        v.push_back(numeric(2002, "LX", "AST", "天门冬氨酸氨基转移酶", "AST", 0, "U/L",
            { sexed('M', "15", "40", "15-40"), sexed('F', "13", "35", "13-35") }, 23, 6));
        v.push_back(numeric(2003, "LX", "TP", "总蛋白", "TP", 1, "g/L", { all("65", "85", "65-85") }, 72, 4.5));
        v.push_back(numeric(2004, "LX", "ALB", "白蛋白", "ALB", 1, "g/L", { all("40", "55", "40-55") }, 45, 3.2));
        v.push_back(calculated(2005, "LX", "GLB", "球蛋白", "GLB", 1, "g/L", { all("20", "40", "20-40") }, 27, 3.5));
        v.push_back(calculated(2006, "LX", "A/G", "白球比", "A/G", 2, "", { all("1.2", "2.4", "1.2-2.4") }, 1.7, 0.2));
        // Newborn bilirubin rises over the first days and falls back within a month.
        v.push_back(numeric(2007, "LX", "TBIL", "总胆红素", "TBIL", 1, "μmol/L",
            { band('W', 0, 1, 'D', "3.4", "103", "3.4-103", "", "257"), band('W', 2, 5, 'D', "3.4", "205", "3.4-205", "", "342"),
                band('W', 6, 14, 'D', "3.4", "150", "3.4-150", "", "342"), band('W', 15, 28, 'D', "3.4", "34.2", "3.4-34.2", "", "342"),
                all("3.4", "20.5", "3.4-20.5") },
            11, 4));
        v.push_back(numeric(2008, "LX", "DBIL", "直接胆红素", "DBIL", 1, "μmol/L", { all("0", "6.8", "0-6.8") }, 3.2, 1.3));
        v.push_back(calculated(2009, "LX", "IBIL", "间接胆红素", "IBIL", 1, "μmol/L", { all("1.7", "13.7", "1.7-13.7") }, 7.8, 3));
        // As with WBC, a newborn falls in both the 0–14 day band and the 0–11 month band. From age
        // 13 the intervals split by sex, and the adult ones reach age 150, with women's in two age
        // bands, so no all() entry closes this list.
        v.push_back(numeric(2010, "LX", "ALP", "碱性磷酸酶", "ALP", 0, "U/L",
            { band('W', 0, 14, 'D', "83", "248", "83-248"), band('W', 0, 11, 'M', "122", "469", "122-469"),
                aged('W', 1, 9, "142", "335", "142-335"), aged('W', 10, 12, "129", "417", "129-417"),
                aged('M', 13, 14, "116", "468", "116-468"), aged('F', 13, 14, "57", "254", "57-254"),
                aged('M', 15, 17, "82", "331", "82-331"), aged('F', 15, 17, "50", "117", "50-117"),
                aged('M', 18, 150, "45", "125", "45-125"), aged('F', 18, 49, "35", "100", "35-100"),
                aged('F', 50, 150, "50", "135", "50-135") },
            80, 22));
        v.push_back(numeric(2011, "LX", "GGT", "γ-谷氨酰转移酶", "GGT", 0, "U/L",
            { sexed('M', "10", "60", "10-60"), sexed('F', "7", "45", "7-45") }, 28, 12));
        // The intervals go by age alone up to 19 and by sex and age from 20, with 150 as the top
        // age. Every entry has age bounds.
        v.push_back(numeric(2012, "LX", "UREA", "尿素", "UREA", 2, "mmol/L",
            { aged('W', 0, 19, "1.8", "6.5", "1.8-6.5"), aged('M', 20, 59, "3.1", "8.0", "3.1-8.0"),
                aged('F', 20, 59, "2.6", "7.5", "2.6-7.5"), aged('M', 60, 150, "3.6", "9.5", "3.6-9.5"),
                aged('F', 60, 150, "3.1", "8.8", "3.1-8.8") },
            5.2, 1.2));
        v.push_back(numeric(2013, "LX", "CREA", "肌酐", "CREA", 0, "μmol/L",
            { aged('W', 0, 19, "27", "81", "27-81"), aged('M', 20, 59, "57", "97", "57-97"), aged('F', 20, 59, "41", "73", "41-73"),
                aged('M', 60, 150, "57", "111", "57-111"), aged('F', 60, 150, "41", "81", "41-81") },
            68, 13));
        v.push_back(numeric(2014, "LX", "UA", "尿酸", "UA", 0, "μmol/L",
            { sexed('M', "208", "428", "208-428"), sexed('F', "155", "357", "155-357") }, 300, 60));
        v.push_back(numeric(2015, "LX", "GLU", "葡萄糖", "GLU", 2, "mmol/L", { all("3.9", "6.1", "3.9-6.1", "2.8", "22.2") }, 5.1, 0.6));
        v.push_back(numeric(2016, "LX", "TC", "总胆固醇", "TC", 2, "mmol/L", { all("2.8", "5.2", "2.8-5.2") }, 4.5, 0.7));
        v.push_back(numeric(2017, "LX", "TG", "甘油三酯", "TG", 2, "mmol/L", { all("0.56", "1.70", "0.56-1.70") }, 1.25, 0.4));
        // A one-sided interval: only the low bound is set, and the range text shows it as ">1.04".
        // LDL-C below sets only the high bound.
        v.push_back(numeric(2018, "LX", "HDL-C", "高密度脂蛋白胆固醇", "HDL-C", 2, "mmol/L", { all("1.04", "", ">1.04") }, 1.35, 0.25));
        v.push_back(numeric(2019, "LX", "LDL-C", "低密度脂蛋白胆固醇", "LDL-C", 2, "mmol/L", { all("", "3.37", "<3.37") }, 2.6, 0.55));
        v.push_back(numeric(2020, "LX", "K", "钾", "K+", 2, "mmol/L", { all("3.5", "5.3", "3.5-5.3", "2.8", "6.2") }, 4.2, 0.3));
        v.push_back(numeric(2021, "LX", "Na", "钠", "Na+", 1, "mmol/L", { all("137", "147", "137-147", "120", "160") }, 141, 2.3));
        v.push_back(numeric(2022, "LX", "Cl", "氯", "Cl-", 1, "mmol/L", { all("99", "110", "99-110") }, 104, 2.2));
        v.push_back(numeric(2023, "LX", "Ca", "钙", "Ca", 2, "mmol/L", { all("2.11", "2.52", "2.11-2.52", "1.50", "3.50") }, 2.3, 0.09));
        v.push_back(numeric(2024, "LX", "P", "无机磷", "P", 2, "mmol/L", { all("0.85", "1.51", "0.85-1.51") }, 1.15, 0.14));
        v.push_back(numeric(2025, "LX", "Mg", "镁", "Mg", 2, "mmol/L", { all("0.75", "1.02", "0.75-1.02") }, 0.88, 0.06));
        v.push_back(numeric(2026, "LX", "CO2", "二氧化碳结合力", "CO2", 1, "mmol/L", { all("22", "29", "22-29") }, 25, 1.8));
        v.push_back(numeric(2027, "LX", "CK", "肌酸激酶", "CK", 0, "U/L",
            { sexed('M', "50", "310", "50-310"), sexed('F', "40", "200", "40-200") }, 105, 40));

        // Urinalysis: dipstick (qualitative lists) and the counted elements.
        v.push_back(qualitative(3001, "UF", "COL", "颜色", "COL", 'T', "淡黄色", "深黄色", "淡黄色"));
        // qualitative() takes a type letter ('T' here, 'L' for the dipstick rows), then the normal
        // text, the abnormal text and the range text. For these urine rows the range text equals
        // the normal text.
        v.push_back(qualitative(3002, "UF", "CLA", "透明度", "CLA", 'T', "清", "微浑", "清"));
        // pH and SG are numeric and have no unit; SG uses three decimals to show 1.003 to 1.030.
        v.push_back(numeric(3003, "UF", "PH", "酸碱度", "pH", 1, "", { all("4.5", "8.0", "4.5-8.0") }, 6.0, 0.5));
        v.push_back(numeric(3004, "UF", "SG", "比重", "SG", 3, "", { all("1.003", "1.030", "1.003-1.030") }, 1.018, 0.005));
        v.push_back(qualitative(3005, "UF", "PRO", "尿蛋白", "PRO", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3006, "UF", "UGLU", "尿糖", "GLU", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3007, "UF", "KET", "酮体", "KET", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3008, "UF", "BLD", "隐血", "BLD", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3009, "UF", "BIL", "胆红素", "BIL", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3010, "UF", "URO", "尿胆原", "URO", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3011, "UF", "NIT", "亚硝酸盐", "NIT", 'L', "阴性", "阳性", "阴性"));
        v.push_back(qualitative(3012, "UF", "LEU", "白细胞酯酶", "LEU", 'L', "阴性", "阳性", "阴性"));
        v.push_back(numeric(3013, "UF", "URBC", "红细胞", "RBC", 0, "/μL", { all("0", "25", "0-25") }, 8, 5));
        v.push_back(numeric(3014, "UF", "UWBC", "白细胞", "WBC", 0, "/μL", { all("0", "30", "0-30") }, 10, 6));

        // Microbiology bench.
        v.push_back(qualitative(4001, "BA", "CULT", "培养结果", "CULT", 'T', "无细菌生长", "大肠埃希菌生长", "无细菌生长"));
        v.push_back(qualitative(4002, "BA", "GRAM", "涂片革兰染色", "GRAM", 'T', "未见细菌", "革兰阴性杆菌", "未见细菌"));

        // Manual bench.
        v.push_back(qualitative(5001, "SG", "ABO", "ABO血型", "ABO", 'L', "A型", "", ""));
        // The blood group items pass an empty abnormal text and an empty range, so they get no
        // reference interval.
        v.push_back(qualitative(5002, "SG", "RHD", "Rh(D)血型", "RhD", 'L', "阳性", "", ""));
        v.push_back(numeric(
            5003, "SG", "ESR", "红细胞沉降率", "ESR", 0, "mm/h", { sexed('M', "0", "15", "0-15"), sexed('F', "0", "20", "0-20") }, 10, 6));
        v.push_back(qualitative(5004, "SG", "FOB", "粪便隐血", "OB", 'L', "阴性", "阳性", "阴性"));
        v.push_back(numeric(5005, "SG", "CRP", "C反应蛋白", "CRP", 1, "mg/L", { all("0", "10", "0-10") }, 4, 3));
        // Item ids are grouped by bench: 1001–1022 blood count, 2001–2027 chemistry, 3001–3014
        // urine, 4001–4002 microbiology and 5001–5005 manual. treatmentItems() builds its loops
        // over the first and third of these ranges.
        return v;
    }();
    return list;
}

namespace {

// The entries of a catalogue list by id, built once (the generator looks items up for every row).
template<typename Entry>
const Entry *findById(const std::vector<Entry> &list, int id)
{
    // One map exists per Entry type, filled from the list passed on the first call. Later calls
    // reuse that map whatever list they pass, so each type is looked up in one list only. The
    // pointers point into that static list, which never changes after it is built.
    static const std::unordered_map<int, const Entry *> byId = [&] {
        std::unordered_map<int, const Entry *> map;
        for (const Entry &e : list)
            map.emplace(e.id, &e); // the first of an id, as a search from the front finds it
        return map;
    }();
    // An unknown id gives nullptr; findItem(9999), for example, finds nothing.
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

} // namespace

const ReportItem *findItem(int id)
{
    return findById(reportItems(), id);
}

const std::vector<SpecimenType> &specimenTypes()
{
    // These two-digit codes are the ones instruments() and treatmentItems() refer to; for example,
    // UF and the urine order both use "04".
    static const std::vector<SpecimenType> list = {
        { "01", "全血" },
        { "02", "血清" },
        { "03", "血浆" },
        { "04", "尿液" },
        { "05", "痰" },
        { "06", "粪便" },
        { "07", "脑脊液" },
        { "08", "咽拭子" },
        { "09", "血液(培养瓶)" },
    };
    return list;
}

const std::vector<TubeCategory> &tubeCategories()
{
    // Each tube kind gives a code, a name, a description, an additive, a volume and a colour as
    // three comma-separated numbers. Treatment items name these codes, for example "10" for the
    // blood count.
    static const std::vector<TubeCategory> list = {
        { "10", "紫帽管", "EDTA-K2抗凝管，血常规、血型", "EDTA-K2", "2ml", "128,0,128" },
        { "20", "黄帽管", "促凝分离胶管，生化、免疫", "促凝剂+分离胶", "4ml", "255,215,0" },
        { "30", "尿杯", "一次性尿液收集杯", "无", "10ml", "255,255,255" },
        { "40", "血培养瓶", "需氧血培养瓶", "培养基", "8-10ml", "0,128,0" },
        { "50", "黑帽管", "枸橼酸钠1:4，血沉", "枸橼酸钠", "1.6ml", "0,0,0" },
        { "60", "无菌容器", "痰、粪便标本容器", "无", "", "0,128,255" },
    };
    return list;
}

const std::vector<TreatmentItem> &treatmentItems()
{
    // Built by a lambda so the blood count and urine id lists can be filled in loops instead of
    // written out.
    static const std::vector<TreatmentItem> list = [] {
        std::vector<TreatmentItem> v;
        std::vector<int> fbc;
        // 1001 to 1022 inclusive is 22 ids: every item that reportItems() lists for XS.
        for (int id = 1001; id <= 1022; ++id)
            fbc.push_back(id);
        std::vector<int> urine;
        // 3001 to 3014 is the 14 UF items, the qualitative dipstick rows among them.
        for (int id = 3001; id <= 3014; ++id)
            urine.push_back(id);
        // Each order gives an id, a charge code, a name, a specimen type code, a tube code, the
        // instrument, the report item ids it produces, and two further numbers. In every row the
        // listed item ids belong to the instrument that row names.
        v.push_back({ 70001, "250101001", "血常规", "01", "10", "XS", fbc, 20, 34 });
        v.push_back({ 70002, "250305001", "肝功能", "02", "20", "LX", { 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011 },
            60, 14 });
        v.push_back({ 70003, "250307001", "肾功能", "02", "20", "LX", { 2012, 2013, 2014 }, 30, 12 });
        v.push_back({ 70004, "250303001", "血脂", "02", "20", "LX", { 2016, 2017, 2018, 2019 }, 40, 8 });
        v.push_back({ 70005, "250304001", "电解质", "02", "20", "LX", { 2020, 2021, 2022, 2023, 2024, 2025, 2026 }, 35, 10 });
        v.push_back({ 70006, "250302001", "血糖", "02", "20", "LX", { 2015 }, 8, 9 });
        v.push_back({ 70007, "250102001", "尿常规", "04", "30", "UF", urine, 15, 11 });
        // Blood culture and sputum culture order the same two microbiology items; they differ only
        // in specimen type ("09" and "05"), tube ("40" and "60") and the two trailing numbers.
        v.push_back({ 70008, "250501001", "血培养", "09", "40", "BA", { 4001, 4002 }, 80, 1 });
        v.push_back({ 70009, "250501002", "痰培养", "05", "60", "BA", { 4001, 4002 }, 60, 1 });
        v.push_back({ 70010, "260000001", "血型鉴定", "01", "10", "SG", { 5001, 5002 }, 15, 2 });
        v.push_back({ 70011, "250101015", "血沉", "01", "50", "SG", { 5003 }, 10, 2 });
        v.push_back({ 70012, "250103001", "粪便隐血", "06", "60", "SG", { 5004 }, 8, 2 });
        v.push_back({ 70013, "250403001", "C反应蛋白", "01", "10", "SG", { 5005 }, 25, 4 });
        v.push_back({ 70014, "250306001", "肌酸激酶", "02", "20", "LX", { 2027 }, 15, 3 });
        return v;
    }();
    return list;
}

const TreatmentItem *findTreatment(int id)
{
    return findById(treatmentItems(), id);
}

const std::vector<DictionaryEntry> &dictionaryEntries()
{
    // The rows of a category share its code and name, and the entry codes run from "01", with "99"
    // for the last, catch-all entry. Only the first BBZT00 row sets the trailing flag.
    static const std::vector<DictionaryEntry> list = {
        { "BBTHYY", "标本退回原因", "01", "(容器)试管破裂" },
        { "BBTHYY", "标本退回原因", "02", "血液凝固" },
        { "BBTHYY", "标本退回原因", "03", "采集量不足" },
        { "BBTHYY", "标本退回原因", "04", "溶血" },
        { "BBTHYY", "标本退回原因", "05", "条码号错误" },
        { "BBTHYY", "标本退回原因", "06", "标本与申请不符" },
        { "BBTHYY", "标本退回原因", "99", "其他" },
        { "BBZT00", "标本状态", "01", "合格", true },
        { "BBZT00", "标本状态", "02", "溶血" },
        { "BBZT00", "标本状态", "03", "脂血" },
        { "BBZT00", "标本状态", "04", "黄疸" },
        { "BBZT00", "标本状态", "05", "凝块" },
        { "BBZT00", "标本状态", "06", "量少" },
        { "CXYY00", "撤销原因", "01", "结果录入错误" },
        { "CXYY00", "撤销原因", "02", "标本需复查" },
        { "CXYY00", "撤销原因", "03", "病人信息错误" },
        { "CXYY00", "撤销原因", "04", "临床要求修改" },
        { "CXYY00", "撤销原因", "99", "其他" },
    };
    return list;
}

std::vector<Parameter> parameters()
{
    // The three laboratory department ids joined by commas, in the order kLaboratory,
    // kOutpatientDraw, kMicroLab; each arg() call fills the lowest remaining %n.
    const QString labDepartments = QStringLiteral("%1,%2,%3").arg(kLaboratory).arg(kOutpatientDraw).arg(kMicroLab);
    // Turns the UTF-8 value into a QString so the rows can be written as plain literals. The
    // JY_JYKSBH row is written in braces because its value is already a QString.
    auto p = [](const char *name, const char *value, const char *remark) { return Parameter { name, QString::fromUtf8(value), remark }; };
    // Built anew on each call rather than kept in a static, so each caller gets its own vector,
    // and changing it does not affect later calls.
    return {
        // Read through the session's parameter cache.
        p("JY_SFQYXTSYH", "N", "启用单独的审核用户登录"),
        p("JY_XJSFKSSFZ", "Y", "细菌结果按分组列出抗生素"),
        p("JY_XJBGDHSFQFKL", "N", "细菌报告单号区分科类"),
        p("JY_JYSFYXXGJJBZ", "Y", "允许修改急诊标志"),
        p("JY_CXXJLSZCKBXMXJJG", "Y", "查询细菌历史只看本项目细菌结果"),
        p("JY_JYCJSFBQX", "N", "标本采集时不默认全选"),
        p("JY_JYXMLRSFBTSZJKK", "N", "检验项目录入后不提示继续开单"),
        p("JY_DSFSFCBJYK", "Y", "待收费查询只查本检验科"),
        p("JY_SKQDZTSZ", "0", "刷卡取单状态设置"),
        p("JY_ZKJGCLSDHQSFSCJL", "Y", "手动获取质控数据后删除原始记录"),
        p("JY_ZKLJDYYS", "", "质控L-J图打印样式"),
        p("XT_SFQYDEGMM", "N", "启用第二个密码"),
        p("XT_MZYSPBDL", "N", "门诊医生排班登录检查"),
        p("YS_PBSJZDLPBKS", "N", "排班时间只登录排班科室"),
        p("SF_BRWJKSFQYXTS", "N", "病人未缴款提示"),
        // Laboratory settings record.
        p("JY_LIS_AND_HIS", "", "HIS接口方式"),
        p("JY_BBCJRQFW", "0", "标本采集日期范围(天)"),
        p("JY_SFCYXZDL", "N", "采用限制登录"),
        p("JY_BBCJ_SFDYBRXX", "N", "采集后打印取单凭条"),
        { "JY_JYKSBH", labDepartments, "检验科室编号" },
        p("JY_TXMLENGTH", "10", "条形码长度"),
        p("YS_ZHXMXZ", "N", "组合项目限制"),
        p("JY_JGCLUSEJVS", "N", ""),
        p("JY_MZBRDKFS", "", "门诊病人读卡方式"),
        p("JY_NEWXM_LIMIT", "N", "新增项目限制"),
        p("JY_ZJLRJBXX", "N", "直接录入基本信息"),
        p("JY_EDITJBXX", "N", "允许修改病人信息"),
        p("JY_MZSFQS", "N", "门诊标本需要签收"),
        p("JY_USEXJJGCL", "N", "使用细菌结果处理"),
        p("JY_TJSFQS", "N", "体检标本需要签收"),
        p("JY_ZYYXNEW", "Y", ""),
        p("JY_BBQSSFQX", "Y", "标本签收默认全选"),
        p("JY_TMFKSFKYSHFS", "N", "条码方式只对应无条码申请"),
        p("JY_XSYSFXM", "N", "只显示已收费项目"),
        p("JY_PYRXGJG", "N", "排样人可修改结果"),
        p("JY_SFKXGZD", "N", "允许修改诊断"),
        p("JY_QSAUTOSAVE", "N", "签收自动保存"),
        p("JY_YPYXMSFBRCNCX", "N", ""),
        p("JY_DYDZCL", "N", "对应状态下处理结果"),
        p("JY_BBCJRQKZ", "N", "采集按申请日期控制"),
        p("JY_XTZDZXSJJG", "", "自动执行时间间隔"),
        p("JY_SJSFBRXG", "N", "试剂出入库允许修改"),
        p("JY_JYJGZYDYFS", "N", ""),
        p("JY_XJYQBBSFGG", "Y", ""),
        p("JY_CJBTGHTJMXS", "N", "采集按病人列出申请"),
        p("JY_LSTDBRKDQTRKK", "N", ""),
        p("JY_LSTDBRKDQBRSC", "N", ""),
        p("JY_SFCKCJBB", "N", "采集须读卡"),
        p("JY_SHSFBRCKCX", "N", "只有审核人可撤销"),
        p("JY_HGJYKSFJJ", "N", "护工与检验科交接"),
        p("JY_BBTHSFDYBBHZD", "N", "退回时打印回执单"),
        p("JY_JYJGBTYQXTXMDB", "", ""),
        p("JY_CBGDCXSHSFXGBGSJ", "Y", "撤销后再审核修改报告时间"),
        p("JY_TXMFS", "0", "条码方式"),
        p("JY_YCBBCCXX", "N", "已出报告撤销限制"),
        p("JY_LJTXSFYTSZXZB", "N", "L-J图使用统一坐标"),
        p("JY_JYJGCLSFTSWZXM", "N", "排样时提示未做项目"),
        p("JY_JYSHSFSFYZ", "0", "审核身份验证方式"),
        p("JY_PYKZJRN", "N", ""),
        p("JY_JYJGSHSFTSWZXM", "N", "审核时提示未做项目"),
        p("JY_QSTHSFBXYTM", "N", ""),
        p("JY_DYXMDTXMXMMCSFHQL", "Y", ""),
        p("JY_BBCJSFQYSXJK", "N", "采集启用团体体检"),
        p("JY_JYCSSFQKDYCS", "Y", "撤销审核清空打印次数"),
        p("JY_JYJGCSMSFGBJZ", "Y", ""),
        // Read directly from the table.
        p("DLXTMMXQ", "0", "登录密码有效期(天)，0为永不过期"),
        p("YF_CKJRZTXG", "N", "窗口进入状态修改"),
        p("XT_SQIPDZ", "N", "申请IP地址登记"),
        p("HT_SFQYXTXXTSGN", "N", "启用系统消息提示"),
        p("HT_XTXXTSSJJG", "10000", "系统消息提示间隔(毫秒)"),
        p("XTXXSFJXPX", "N", "系统消息排序"),
        p("JY_XGCXXM", "", "抽血费诊疗项目"),
        p("JY_CXFSGQZ", "", "收抽血费的试管前缀"),
        p("YJ_WXGHKS", "", ""),
        p("XT_SRFSLXSCT", "N", "输入法随录入类型切换"),
        p("XT_SGLRKH", "N", "手工录入卡号"),
        p("IC_SFDM", "", ""),
        p("IC_BBH", "", ""),
    };
}

// Built once from DemoModules.inc, which is pasted into the array initializer, so the number of
// rows in that table decides how many generated modules there are.
const std::vector<Module> &modules()
{
    static const std::vector<Module> list = [] {
        // Each row of the included table is a pair of C strings: the module name first, then a
        // second string that becomes the next field.
        static const char *const actions[][2] = {
#include "DemoModules.inc"
        };
        // Module ids from J001 upward come from the included table, and J900 is appended after
        // them. Its name, Act_LIS_JYJGCLSHQX, also appears in the module list of group 03 in
        // groups().
        std::vector<Module> v;
        int n = 1;
        for (const auto &a : actions) {
            // Names starting with Action_XT_ get "0" in the last field; every other module gets
            // "1".
            const bool shell = QByteArray(a[0]).startsWith("Action_XT_");
            // Ids are numbered in table order and padded with zeros to three digits: the first row
            // gets J001, the twelfth J012. A count past 999 would widen the id rather than cut it.
            v.push_back({ QStringLiteral("J%1").arg(n++, 3, 10, QLatin1Char('0')), a[0], a[1], shell ? "0" : "1" });
        }
        // The reviewer's right: the reviewer login looks for this module.
        v.push_back({ QStringLiteral("J900"), "Act_LIS_JYJGCLSHQX", "检验结果审核权限", "1" });
        return v;
    }();
    return list;
}

const std::vector<Right> &rights()
{
    // Each right has an id, a section code, a right code and a name. The right code JGXG appears
    // under both JGCL and ZKCL, so a right code alone does not identify a row.
    static const std::vector<Right> list = {
        { 1, "JGCL", "JGSH", "结果审核" },
        { 2, "JGCL", "JGXG", "结果修改" },
        { 3, "JGCL", "JBXXXG", "基本信息修改" },
        { 4, "JGCL", "TJJCXM", "添加检查项目" },
        { 5, "JGCL", "SCJCXM", "删除检查项目" },
        { 6, "JGCL", "JGDY", "结果打印" },
        { 7, "JGCL", "BBPY", "标本排样" },
        { 8, "JGCL", "WSBBDR", "外送标本导入" },
        { 9, "JGCL", "LSTD", "绿色通道" },
        { 10, "JGCL", "CKJM", "查看机密结果" },
        { 11, "JGCL", "JMXZ", "机密修改" },
        { 12, "JGCL", "CXPY", "撤销排样" },
        { 13, "JGCL", "CXSH", "撤销审核" },
        { 14, "JGCL", "CXDY", "撤销打印" },
        { 15, "JGCL", "XJBM", "检验数据汇总" },
        { 16, "JGCL", "XSYQ", "显示仪器" },
        { 17, "ZKCL", "JGXG", "质控结果修改" },
        { 18, "ZKCL", "TJPH", "添加质控批号" },
        { 19, "SJGL", "SJMCWH", "试剂名称维护" },
        { 20, "SJGL", "SJRK", "试剂入库" },
        { 21, "SJGL", "SJCK", "试剂出库" },
        { 22, "SFSH", "SH00", "第三方收费审核" },
    };
    return list;
}

const std::vector<Group> &groups()
{
    // Each group gives a code matching the staff group codes, a name, a one-digit field, and the
    // module names it may open; group 01 lists only "*".
    static const std::vector<Group> list = {
        { "01", "系统管理员", "1", { QStringLiteral("*") } },
        { "02", "检验技师", "2",
            { QStringLiteral("Act_LIS_JYSQ_JYSQDRR"), QStringLiteral("Act_LIS_JYSQ_JYSQDBH"), QStringLiteral("Act_LIS_JYJG_JYJGCL"),
                QStringLiteral("Act_LIS_JYJG_JYJGHB"), QStringLiteral("Act_LIS_TJCX_JYJGCX"), QStringLiteral("Act_LIS_TJCX_GZLCX"),
                QStringLiteral("Act_LIS_TJCX_BBXXCX"), QStringLiteral("Act_LIS_ZLKZ_ZKJGCL"), QStringLiteral("Act_LIS_ZLKZ_ZKPIC0"),
                QStringLiteral("Act_LIS_ZLKZ_BBCSKZ"), QStringLiteral("Act_LIS_TJCX_WJZCX"), QStringLiteral("Act_LIS_JYSQ_JYQSDY"),
                QStringLiteral("Act_LIS_SJGL_SJKCCX") } },
        { "03", "检验审核", "2",
            { QStringLiteral("Act_LIS_JYSQ_JYSQDBH"), QStringLiteral("Act_LIS_JYJG_JYJGCL"), QStringLiteral("Act_LIS_JYJG_JYJGHB"),
                QStringLiteral("Act_LIS_JYJG_JGTSCL"), QStringLiteral("Act_LIS_TJCX_JYJGCX"), QStringLiteral("Act_LIS_TJCX_GZLCX"),
                QStringLiteral("Act_LIS_TJCX_BBXXCX"), QStringLiteral("Act_LIS_TJCX_WJZCX"), QStringLiteral("Act_LIS_TJCX_CXYBCX"),
                QStringLiteral("Act_LIS_ZLKZ_ZKJGCL"), QStringLiteral("Act_LIS_ZLKZ_ZKPIC0"), QStringLiteral("Act_LIS_JYJGCLSHQX") } },
        { "04", "病区护士", "3",
            { QStringLiteral("Act_LIS_JYSQ_ZYbbCJ"), QStringLiteral("Act_LIS_TXM_ZYPRINT"), QStringLiteral("Act_LIS_TXM"),
                QStringLiteral("Act_LIS_TJCX_JYJGCX"), QStringLiteral("Act_LIS_JYSQ_JYSQDRR") } },
        { "05", "门诊采血", "3",
            { QStringLiteral("Act_LIS_JYSQ_JYbbCJ"), QStringLiteral("Act_LIS_TXM_MZPRINT"), QStringLiteral("Act_LIS_TXM"),
                QStringLiteral("Act_LIS_TJCX_JYJGCX"), QStringLiteral("Act_LIS_TJCX_JYSKQD") } },
    };
    return list;
}

const QStringList &surnames()
{
    // Split on single spaces, so the two-character surnames 欧阳 and 司马 stay whole entries.
    static const QStringList list
        = QStringLiteral("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 "
                         "于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 "
                         "尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 向 汤 欧阳 司马")
              .split(u' ');
    return list;
}

const QStringList &givenMale()
{
    // The given names mix one-character and two-character entries; splitting on spaces keeps each
    // one as written.
    static const QStringList list
        = QStringLiteral("伟 强 磊 军 勇 杰 涛 明 超 刚 平 辉 鹏 华 飞 鑫 波 斌 宇 浩 凯 健 俊 帆 帅 旭 宁 龙 林 阳 建国 建华 志强 志明 "
                         "国庆 海涛 文博 子轩 浩然 宇航 俊杰 家豪 天佑 立新 永康 德明 晓东 振华 明轩 一鸣")
              .split(u' ');
    return list;
}

const QStringList &givenFemale()
{
    static const QStringList list
        = QStringLiteral("芳 娜 敏 静 丽 艳 娟 霞 燕 玲 丹 萍 红 琳 倩 颖 婷 雪 慧 莉 洁 璐 欣 瑶 秀英 桂英 玉兰 秀兰 淑珍 海燕 晓梅 丽娟 "
                         "雅婷 梓涵 诗琪 欣怡 雨萱 思彤 佳怡 紫薇 春梅 秋菊 美玲 金凤 文静")
              .split(u' ');
    return list;
}

const std::vector<std::pair<const char *, const char *>> &diagnoses()
{
    // Pairs of a diagnosis code and its name, kept as C strings with static storage, so the
    // pointers stay valid.
    static const std::vector<std::pair<const char *, const char *>> list = {
        { "J06.900", "上呼吸道感染" },
        { "J18.900", "社区获得性肺炎" },
        { "I10.x00", "高血压病" },
        { "E11.900", "2型糖尿病" },
        { "I25.100", "冠状动脉粥样硬化性心脏病" },
        { "K29.500", "慢性胃炎" },
        { "K35.800", "急性阑尾炎" },
        { "K80.200", "胆囊结石" },
        { "N39.000", "泌尿系感染" },
        { "D50.900", "缺铁性贫血" },
        { "J44.900", "慢性阻塞性肺疾病" },
        { "J45.900", "支气管哮喘" },
        { "K52.900", "急性胃肠炎" },
        { "I63.900", "脑梗死" },
        { "N18.900", "慢性肾脏病" },
        { "E78.500", "高脂血症" },
        { "K40.900", "腹股沟疝" },
        { "Z33.x00", "妊娠状态" },
        { "Z00.000", "健康查体" },
    };
    return list;
}

} // namespace lis::demo::catalog
