#include "data/schema/SchemaParts.h"

namespace lis::schema {

// The age rule of procs/Age.h written for the PostgreSQL server, statement for statement, so that
// SQL on either engine gets the answers the program's own code gives. SQLite calls the C++ itself
// (SqlFunctions.cpp registers it on every connection). The two-argument functions depend on their
// arguments only and are IMMUTABLE, so the planner can still flatten the request view.
void addAgeFunctions(Migration &m)
{
    // A date text as procs::parseDateText reads it; NULL when it is not a date.
    m.functions.push_back({ QStringLiteral("SF_JY_RQ0000"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_RQ0000(p_text text) RETURNS date
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  s text;
  y integer;
  m integer;
  d integer;
  last integer;
BEGIN
  s := translate(btrim(p_text, E' \t\n\r\f' || chr(11) || chr(160) || chr(12288)), '-./', '');
  IF s IS NULL OR length(s) < 8 THEN
    RETURN NULL;
  END IF;
  s := substr(s, 1, 8);
  IF s !~ '^[0-9]{8}$' THEN
    RETURN NULL;
  END IF;
  y := substr(s, 1, 4)::integer;
  m := substr(s, 5, 2)::integer;
  d := substr(s, 7, 2)::integer;
  -- The month's last day is worked out first: an IF condition ends at the first THEN.
  last := CASE WHEN m IN (4, 6, 9, 11) THEN 30 WHEN m <> 2 THEN 31
               WHEN y % 4 = 0 AND (y % 100 <> 0 OR y % 400 = 0) THEN 29 ELSE 28 END;
  IF y < 1 OR m < 1 OR m > 12 OR d < 1 OR d > last THEN
    RETURN NULL;
  END IF;
  RETURN make_date(y, m, d);
END
$$)") });

    // The age on a day: value and view unit code ("0" years, "1" months, "2" days), both NULL when
    // the age is unknown (no valid birth date, a placeholder before 1900, or born after the day).
    m.functions.push_back({ QStringLiteral("SF_JY_NLJS00"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_NLJS00(p_csrq text, p_ckrq text, OUT nl0000 integer, OUT nldw00 text)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  b date := SF_JY_RQ0000(p_csrq);
  r date := SF_JY_RQ0000(p_ckrq);
  n integer;
BEGIN
  IF b IS NULL OR r IS NULL OR b > r OR b < DATE '1900-01-01' THEN
    RETURN;
  END IF;
  -- Completed years and months: MMDD against MMDD, DD against DD, so an anniversary on a day the
  -- month lacks (29 February, the 31st) is reached on the first of the following month.
  n := extract(year from r)::integer - extract(year from b)::integer
       - CASE WHEN extract(month from r) * 100 + extract(day from r) < extract(month from b) * 100 + extract(day from b)
              THEN 1 ELSE 0 END;
  IF n >= 1 THEN
    nl0000 := n;
    nldw00 := '0';
    RETURN;
  END IF;
  n := (extract(year from r)::integer - extract(year from b)::integer) * 12
       + extract(month from r)::integer - extract(month from b)::integer
       - CASE WHEN extract(day from r) < extract(day from b) THEN 1 ELSE 0 END;
  IF n >= 1 THEN
    nl0000 := n;
    nldw00 := '1';
    RETURN;
  END IF;
  nl0000 := r - b;
  nldw00 := '2';
END
$$)") });

    m.functions.push_back({ QStringLiteral("SF_JY_NL0000"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_NL0000(p_csrq text, p_ckrq text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT (SF_JY_NLJS00(p_csrq, p_ckrq)).nl0000 $$)") });

    m.functions.push_back({ QStringLiteral("SF_JY_NLDW00"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_NLDW00(p_csrq text, p_ckrq text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT (SF_JY_NLJS00(p_csrq, p_ckrq)).nldw00 $$)") });

    // Age text ("35岁", "8月", "12天") on a given day, and on the server's day.
    m.functions.push_back({ QStringLiteral("SF_JY_CSRQTONL"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_CSRQTONL(p_csrq text, p_ckrq text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT a.nl0000::text || CASE a.nldw00 WHEN '0' THEN '岁' WHEN '1' THEN '月' ELSE '天' END
  FROM SF_JY_NLJS00(p_csrq, p_ckrq) a
$$)") });
    m.functions.push_back({ QStringLiteral("SF_JY_CSRQTONL"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_CSRQTONL(p_csrq text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT SF_JY_CSRQTONL(p_csrq, to_char(LOCALTIMESTAMP, 'YYYYMMDD')) $$)") });

    // Birth date for an age text, counted back from the server's day as procs::birthDateFromAgeText
    // does: years, then months (a day the month lacks falls back to its last day), then days.
    m.functions.push_back({ QStringLiteral("SF_JY_NLTOCSRQ"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_NLTOCSRQ(p_nl text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  t text := replace(upper(btrim(p_nl, E' \t\n\r\f' || chr(11) || chr(160) || chr(12288))), ' ', '');
  piece text[];
  y integer := 0;
  m integer := 0;
  d integer := 0;
  b date;
BEGIN
  IF t IS NULL OR t = '' THEN
    RETURN NULL;
  END IF;
  IF t ~ '^[0-9]{1,3}$' THEN
    y := t::integer;
  ELSIF t ~ '^([0-9]{1,4}(岁|周岁|Y|个月|月|M|天|日|D))+$' THEN
    FOR piece IN SELECT regexp_matches(t, '([0-9]{1,4})(岁|周岁|Y|个月|月|M|天|日|D)', 'g') LOOP
      IF piece[2] IN ('岁', '周岁', 'Y') THEN
        y := y + piece[1]::integer;
      ELSIF piece[2] IN ('个月', '月', 'M') THEN
        m := m + piece[1]::integer;
      ELSE
        d := d + piece[1]::integer;
      END IF;
    END LOOP;
  ELSE
    RETURN NULL;
  END IF;
  IF y > 200 THEN
    RETURN NULL;
  END IF;
  b := (((LOCALTIMESTAMP::date - make_interval(years => y))::date - make_interval(months => m))::date) - d;
  IF b < DATE '1900-01-01' THEN
    RETURN NULL;
  END IF;
  RETURN to_char(b, 'YYYYMMDD');
END
$$)") });
}

// The age on a day, as SF_JY_NLJS00 first had it, with the stored form of a date (eight digits)
// read in place: the request view calls it for every row it returns, and the three nested calls
// per value of the first version cost a sample list more than all its rows. Any other text still
// goes through SF_JY_RQ0000, so the rule and its answers stay the same.
void addRowSpeedAgeFunctions(Migration &m)
{
    m.functions.push_back({ QStringLiteral("SF_JY_NLJS00"), QStringLiteral(R"(
CREATE OR REPLACE FUNCTION SF_JY_NLJS00(p_csrq text, p_ckrq text, OUT nl0000 integer, OUT nldw00 text)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  b_v integer;
  r_v integer;
  b_y integer;
  b_m integer;
  b_d integer;
  r_y integer;
  r_m integer;
  r_d integer;
  b_last integer;
  r_last integer;
  n integer;
BEGIN
  IF p_csrq ~ '^[0-9]{8}$' THEN
    b_v := p_csrq::integer;
  ELSE
    b_v := to_char(SF_JY_RQ0000(p_csrq), 'YYYYMMDD')::integer;
  END IF;
  IF p_ckrq ~ '^[0-9]{8}$' THEN
    r_v := p_ckrq::integer;
  ELSE
    r_v := to_char(SF_JY_RQ0000(p_ckrq), 'YYYYMMDD')::integer;
  END IF;
  IF b_v IS NULL OR r_v IS NULL OR b_v > r_v OR b_v < 19000101 THEN
    RETURN;
  END IF;
  b_y := b_v / 10000;
  b_m := b_v / 100 % 100;
  b_d := b_v % 100;
  r_y := r_v / 10000;
  r_m := r_v / 100 % 100;
  r_d := r_v % 100;
  -- Eight digits that name no day (month 13, 30 February) are no date, as the date reader says.
  -- The months' last days are worked out first: an IF condition ends at the first THEN.
  b_last := CASE WHEN b_m IN (4, 6, 9, 11) THEN 30 WHEN b_m <> 2 THEN 31
                 WHEN b_y % 4 = 0 AND (b_y % 100 <> 0 OR b_y % 400 = 0) THEN 29 ELSE 28 END;
  r_last := CASE WHEN r_m IN (4, 6, 9, 11) THEN 30 WHEN r_m <> 2 THEN 31
                 WHEN r_y % 4 = 0 AND (r_y % 100 <> 0 OR r_y % 400 = 0) THEN 29 ELSE 28 END;
  IF b_m < 1 OR b_m > 12 OR b_d < 1 OR b_d > b_last OR r_m < 1 OR r_m > 12 OR r_d < 1 OR r_d > r_last THEN
    RETURN;
  END IF;
  -- Completed years and months: MMDD against MMDD, DD against DD, so an anniversary on a day the
  -- month lacks (29 February, the 31st) is reached on the first of the following month.
  n := r_y - b_y - CASE WHEN r_m * 100 + r_d < b_m * 100 + b_d THEN 1 ELSE 0 END;
  IF n >= 1 THEN
    nl0000 := n;
    nldw00 := '0';
    RETURN;
  END IF;
  n := (r_y - b_y) * 12 + r_m - b_m - CASE WHEN r_d < b_d THEN 1 ELSE 0 END;
  IF n >= 1 THEN
    nl0000 := n;
    nldw00 := '1';
    RETURN;
  END IF;
  nl0000 := make_date(r_y, r_m, r_d) - make_date(b_y, b_m, b_d);
  nldw00 := '2';
END
$$)") });
}

} // namespace lis::schema
