/*
 * Writes the RPS tables (headers, lines, stock movements, receivables, instalments and collection
 * records) from the registers in a CompanyModel, using only draws from Prng streams of the seed.
 * RpsStream::Run first writes legacy movements dated before the first day; it sets legacy_rps_,
 * and every later CODIGO_NF continues that numbering. Then, for each RPS in date order, Run writes
 * a slice of purchase and adjustment history, draws one RPS into the reused rps_ buffer, and hands
 * that buffer to the header, line, movement and receivable writers. RPS rows draw from rng_ and
 * history rows from history_rng_, so the history draws never shift the RPS numbers.
 */
#include "tools/demo/rps_tables.h"

#include <cstring>
#include <string>
#include <vector>

#include "tools/demo/master_tables.h"
#include "tools/demo/prng.h"
#include "tools/demo/schemas.h"
#include "tools/demo/vocabulary.h"

namespace zv {

namespace {

// Each id gives an independent generator through Prng::Stream. kStreamHistory takes the next
// value, 102.
enum : uint64_t { kStreamRps = 101, kStreamHistory };

// Size of the fixed Line array in Rps. Fleet jobs draw up to this many lines, so any count range
// in DrawLines must stay within it.
constexpr int kMaxLines = 40;
constexpr int64_t kIssRate = 300;     // 3.00 %, in hundredths of a percent
constexpr int64_t kPisRate = 65;      // 0.65 %
constexpr int64_t kCofinsRate = 300;  // 3.00 %
constexpr int64_t kIrrfRate = 150;    // 1.50 %
// The last value a 6-character number (CODIGO_NF, CODIGO_MOV) can hold;
// past it the numbering starts again at 1.
constexpr uint64_t kSixDigits = 999999;

// `cents` x `rate` (hundredths of a percent), to the cent, halves up.
int64_t Percent(int64_t cents, int64_t rate) { return (cents * rate + 5000) / 10000; }

// Maps every positive n onto 1..999999, so numbering restarts after the sixth digit is full. For
// example, 999999 stays 999999, 1000000 gives 1 and 1000001 gives 2. Callers pass n of at least 1.
uint64_t Wrap6(uint64_t n) { return (n - 1) % kSixDigits + 1; }

// Writes `n` as `width` digits (zero-filled) into `dst`.
void PutDigits(char* dst, uint64_t n, int width) {
    // Fills from the right and writes no terminator. Digits that don't fit are dropped, keeping
    // the low ones: 1234567 in width 6 gives "234567".
    for (int i = width - 1; i >= 0; --i) {
        dst[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
}

// `n` right-aligned in `width` with leading blanks.
void PutRightAligned(char* dst, uint64_t n, int width) {
    // Blanks the whole field first, then writes digits from the right. The do-while writes at
    // least one digit, so 0 gives "     0", and the loop stops at the field's start, so overlong
    // numbers keep only their low digits.
    std::memset(dst, ' ', static_cast<size_t>(width));
    int i = width - 1;
    do {
        dst[i--] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && i >= 0);
}

// Only a Sunday moves, and only by one day, so the result can land one day past a limit. Both
// callers clamp it afterwards.
Date Weekday(Date d) {
    // Julian day 0 is a Monday, so jd % 7 == 6 is a Sunday: the shop is
    // closed and the paper waits for Monday.
    return d.julian() % 7 == 6 ? Date::FromJulian(d.julian() + 1) : d;
}

// Counts months from year zero so that month overflow carries into the year. For example,
// 2023-11-xx plus 3 months on day 10 gives total 24289, which is 2024-02-10. The day of the month
// is always `day`, never the day of `d`.
Date AddMonthsOnDay(Date d, int months, int day) {
    int y, m, dd;
    d.ToYmd(&y, &m, &dd);
    int total = y * 12 + (m - 1) + months;
    return Date::FromYmd(total / 12, total % 12 + 1, day);
}

// One service line of an RPS. Its total is qty_half × price_cents / 2 − discount_cents, and it is
// written with one decimal as qty_half × 5, so qty_half 3 shows as 1.5.
struct Line {
    // Points into model_.items. compl_text points into the stream's own text vectors, which are
    // filled only in the constructor, so these pointers stay valid for the whole run.
    const ItemRef* item = nullptr;
    int64_t qty_half = 0;  // quantity in halves (hours may be fractional)
    int64_t price_cents = 0;
    int64_t discount_cents = 0;
    int64_t total_cents = 0;
    const std::string* compl_text = nullptr;  // COMPL, or null
    uint32_t fire_number = 0;                 // "Nº FOGO" appended when not 0
};

// Everything the row writers need about one RPS, kept in fixed storage so
// building an RPS allocates nothing.
struct Rps {
    // Becomes NO_REG of every row the RPS writes. Run numbers the RPS 1..n in date order.
    uint64_t no_reg = 0;
    // Six digits with no terminator, always used through a string_view of length 6.
    char code[6];  // CODIGO_NF
    Date date;
    const CustomerRef* customer = nullptr;
    const SalespersonRef* salesperson = nullptr;
    const ConditionRef* condition = nullptr;
    const std::string* carrier = nullptr;
    // Always one of the kNature constants, so the writers compare it by pointer (==
    // kNatureRetread) rather than by text.
    const char* nature = nullptr;
    int n_lines = 0;
    Line lines[kMaxLines];
    // lines_sum is the sum of the line totals, and retread_sum is the part of it from
    // retread-group items. discount is the header discount, and total = lines_sum − discount.
    int64_t lines_sum = 0, retread_sum = 0, discount = 0, total = 0;
    bool deleted = false, cancelled = false, retention = false;
    // Day and month, two digits each, then "QZSERV": exactly 10 characters with no terminator.
    char user[10];  // "ddmmQZSERV" of the movements
};

// Draws and writes the whole RPS stream for one folder. It keeps references to the writers, scale
// and model, which must outlive it. Besides the single reusable Rps, it carries counters across
// RPS (fire numbers, bank references, document sequences, the purchase in progress), so the RPS
// must be drawn in order.
class RpsStream {
public:
    RpsStream(const RpsWriters& w, const DemoScale& scale, const CompanyModel& model, uint64_t seed,
              Date last_day)
        : w_(w),
          scale_(scale),
          model_(model),
          rng_(Prng::Stream(seed, kStreamRps)),
          history_rng_(Prng::Stream(seed, kStreamHistory)),
          remarks_(vocab::kRemarks),
          complements_(vocab::kComplements),
          cancel_reasons_(vocab::kCancelReasons),
          fire_mark_(ToCp1252(" Nº FOGO ")),
          warranty_(ToCp1252("SERVIÇO EM GARANTIA - SEM CUSTO")),
          retention_(ToCp1252("RETENÇÃO DE PIS/COFINS CONFORME CONTRATO")),
          last_day_(last_day) {
        // RPS dates run from here to last_day. Legacy history lies before this day.
        first_day_ = Date::FromJulian(last_day.julian() - static_cast<int32_t>(scale.span_days));
        // size_texts_ and tyre_texts_ are indexed by item->size, so they must stay parallel to
        // vocab::kTyreSizes. Only the first blank of a size is removed, and only for the MEDIDA
        // text.
        for (const vocab::TyreSize& s : vocab::kTyreSizes) {
            std::string text = s.text;
            size_t sp = text.find(' ');
            if (sp != std::string::npos) text.erase(sp, 1);
            size_texts_.push_back("MEDIDA " + text);
            tyre_texts_.push_back("PNEU " + std::string(s.text));
        }
        service_texts_ = {"MONTAGEM NA GARAGEM DO CLIENTE", ToCp1252("SERVIÇO EXTERNO"),
                          "ATENDIMENTO NA RODOVIA"};
        // Total weight used by DrawCondition. A total of 0 makes Below return 0, and DrawCondition
        // then falls back to the first condition.
        int weight_sum = 0;
        for (const ConditionRef& c : model.conditions) weight_sum += c.weight;
        condition_weight_sum_ = weight_sum;
    }

    Status Run();

private:
    Status WriteLegacyHistory(uint64_t* legacy_rps, uint64_t* legacy_rows);
    Status WriteHistorySlot(uint64_t rows, Date day);
    void DrawRps(uint64_t no_reg, Date day);
    void DrawLines(Rps* r);
    Status WriteHeader(const Rps& r);
    Status WriteLines(const Rps& r);
    Status WriteMovements(const Rps& r);
    Status WriteReceivables(const Rps& r);
    Status WriteOtherReceivables(Date day);
    Status AddMovement(bool deleted);

    // Skewed favours the first items of the group's list. The group must not be empty;
    // WriteRpsTables checks this before the stream is built.
    const ItemRef& DrawItem(ItemGroup g) {
        const std::vector<uint32_t>& v = model_.items_by_group[g];
        return model_.items[v[rng_.Skewed(v.size())]];
    }
    // Weighted pick. With weights 5, 3 and 2 (sum 10), a draw x = 6 passes the first condition (6
    // ≥ 5), leaves x = 1, and returns the second.
    const ConditionRef& DrawCondition() {
        int x = static_cast<int>(rng_.Below(static_cast<uint64_t>(condition_weight_sum_)));
        for (const ConditionRef& c : model_.conditions) {
            if (x < c.weight) return c;
            x -= c.weight;
        }
        return model_.conditions.front();
    }

    const RpsWriters& w_;
    const DemoScale& scale_;
    const CompanyModel& model_;
    Prng rng_;
    Prng history_rng_;
    WordList remarks_, complements_, cancel_reasons_;
    std::string fire_mark_, warranty_, retention_;
    std::vector<std::string> size_texts_, tyre_texts_, service_texts_;
    int condition_weight_sum_ = 0;
    Date first_day_, last_day_;

    // The single RPS being built. DrawRps and DrawLines overwrite every field the writers read
    // before each use.
    Rps rps_;
    // Set by WriteLegacyHistory before the first RPS. DrawRps adds it to no_reg so that CODIGO_NF
    // continues after the legacy numbers.
    uint64_t legacy_rps_ = 0;    // older RPS whose movements are history
    // Wraps to 1001 once it reaches 999990, so PutDigits(…, 6) in WriteLines never drops a digit.
    uint32_t next_fire_ = 4001;  // tyre fire numbers of fleet jobs
    uint64_t nosso_numero_ = 0;  // bank reference of collection records
    // Each sequence is pre-incremented before use, so the first other-module document is number
    // 1501.
    uint64_t purchase_seq_ = 0, adjustment_seq_ = 0, other_doc_seq_ = 1500;
    // The purchase being entered by history rows.
    uint64_t purchase_no_ = 0, purchase_nf_ = 0, purchase_supplier_ = 0;
    // Rows the current purchase still has to write. This counter and the purchase fields above
    // survive between history slots, so one purchase can span two days.
    int purchase_left_ = 0;
};

// Every movement row goes through here, so CODIGO_MOV follows the row order in the file and
// repeats after 999999 rows. It assumes m.count() already includes the new row.
Status RpsStream::AddMovement(bool deleted) {
    TableWriter& m = *w_.movements;
    ZV_RETURN_IF_ERROR(m.Add());
    // CODIGO_MOV is the record number, right-aligned.
    char code[6];
    PutRightAligned(code, Wrap6(m.count()), 6);
    m.Text(movim::CODIGO_MOV, std::string_view(code, 6));
    if (deleted) m.MarkDeleted();
    return Status::OK();
}

Status RpsStream::WriteLegacyHistory(uint64_t* legacy_rps, uint64_t* legacy_rows) {
    // Movements of RPS issued before the first one in this folder (their
    // headers were purged): as many rows as there are RPS here, fewer when
    // the six-digit numbering leaves no room for them.
    const uint64_t n = scale_.rps;
    // Room left in the six-digit numbering after this folder's n RPS, so legacy numbers plus RPS
    // numbers reach at most 999999.
    const uint64_t max_rps = n < kSixDigits ? kSixDigits - n : 0;
    const uint64_t target = n < scale_.history_movements ? n : scale_.history_movements;
    // About three rows per legacy RPS, which is the mean of Range(1, 5).
    const uint64_t expected_rps = target / 3 + 1;
    // Stretches the legacy period so that legacy RPS come at the folder's own rate. With n = 1000,
    // span_days = 365 and 5000 history rows: target 1000, expected 334, span 365×334/1000 + 1 =
    // 122 days.
    const int32_t span = static_cast<int32_t>(scale_.span_days * expected_rps / (n ? n : 1)) + 1;
    uint64_t rows = 0, count = 0;
    using namespace movim;
    TableWriter& m = *w_.movements;
    while (rows < target && count < max_rps) {
        ++count;
        Date day = Weekday(Date::FromJulian(first_day_.julian() - span +
                                            static_cast<int32_t>(count * span / expected_rps)));
        // When count passes expected_rps, or a Sunday moves forward, the day is clamped to the eve
        // of first_day_, so legacy rows never share the folder's dates.
        if (!(day < first_day_)) day = Date::FromJulian(first_day_.julian() - 1);
        const CustomerRef& customer =
            model_.customers[history_rng_.Skewed(model_.customers.size())];
        const SalespersonRef& seller =
            model_.salespeople[history_rng_.Below(model_.salespeople.size())];
        int y, mo, d;
        day.ToYmd(&y, &mo, &d);
        char user[10];
        PutDigits(user, static_cast<uint64_t>(d), 2);
        PutDigits(user + 2, static_cast<uint64_t>(mo), 2);
        std::memcpy(user + 4, "QZSERV", 6);
        char nf[6];
        // Legacy NF numbers are 1..count. The folder's RPS codes continue from count + 1 through
        // legacy_rps_.
        PutDigits(nf, count, 6);
        int lines = static_cast<int>(history_rng_.Range(1, 5));
        bool retread_job = history_rng_.PerMille(600);
        // The loop also stops at target, so the last legacy RPS can be cut short.
        for (int k = 0; k < lines && rows < target; ++k, ++rows) {
            ItemGroup g = retread_job && k == 0
                              ? kGroupRetread
                              : static_cast<ItemGroup>(history_rng_.Below(kGroupCount));
            const std::vector<uint32_t>& v = model_.items_by_group[g];
            const ItemRef& it = model_.items[v[history_rng_.Skewed(v.size())]];
            ZV_RETURN_IF_ERROR(AddMovement(history_rng_.PerMille(3)));
            // Above every NO_REG of this folder's RPS (1..n), so legacy rows never match a header
            // here.
            m.Number(NO_REG, static_cast<int64_t>(n + 1000 + count), 0);
            m.Text(NF, std::string_view(nf, 6));
            m.Text(CODITM_MOV, it.code);
            m.Day(DATMOV, day);
            m.Text(CODFOR, customer.code);
            // Whole units with no decimal, unlike RPS movements, which write qty_half × 5 with one
            // decimal.
            m.Number(QTDE, history_rng_.Range(1, 8), 0);
            m.Text(TIPOMOV, retread_job ? kNatureRetread : kNatureIss);
            m.Number(CUSTUNIT, it.price_cents, 2);
            m.Text(VENDEDOR, seller.code);
            m.Text(USUARIO, std::string_view(user, 10));
            m.Number(TIPO_REG, 16, 0);
        }
    }
    *legacy_rps = count;
    *legacy_rows = rows;
    return Status::OK();
}

Status RpsStream::WriteHistorySlot(uint64_t rows, Date day) {
    using namespace movim;
    TableWriter& m = *w_.movements;
    Prng& rng = history_rng_;
    for (uint64_t k = 0; k < rows; ++k) {
        // When no purchase is open, 75 % of rows start a purchase of 1 to 4 rows that share one
        // NF, supplier and note number. The other rows become stock adjustments.
        if (purchase_left_ == 0 && rng.PerMille(750)) {
            purchase_left_ = static_cast<int>(rng.Range(1, 4));
            purchase_no_ = ++purchase_seq_;
            purchase_nf_ = rng.Range(1000, 999999);
            purchase_supplier_ = model_.first_supplier + rng.Below(scale_.suppliers);
        }
        const ItemRef& it = model_.items[rng.Below(model_.items.size())];
        // Stock is valued at about 45 % of the price, to the cent.
        const int64_t cost = it.price_cents * 45 / 100;
        ZV_RETURN_IF_ERROR(AddMovement(rng.PerMille(3)));
        m.Text(CODITM_MOV, it.code);
        m.Day(DATMOV, day);
        m.Number(CUSTUNIT, cost, 2);
        m.Text(USUARIO, "ESTOQUE");
        if (purchase_left_ > 0) {
            --purchase_left_;
            char nf[6];
            PutDigits(nf, purchase_nf_, 6);
            char supplier[5];
            // Supplier codes are right-aligned in 5 characters, as customers' codes are written
            // elsewhere.
            PutRightAligned(supplier, purchase_supplier_, 5);
            char note[6];
            PutDigits(note, purchase_no_, 6);
            m.Number(NO_REG, static_cast<int64_t>(purchase_no_), 0);
            m.Text(NF, std::string_view(nf, 6));
            m.Text(CODFOR, std::string_view(supplier, 5));
            m.Number(QTDE, rng.Range(1, 40), 0);
            m.Text(TIPOMOV, "0001");
            m.Number(TIPO_REG, 1, 0);
            m.Text(COD_NOTA, std::string_view(note, 6));
        } else {
            int64_t qty = rng.Range(1, 10);
            // 30 % of adjustments take stock out.
            if (rng.PerMille(300)) qty = -qty;
            m.Number(NO_REG, static_cast<int64_t>(++adjustment_seq_), 0);
            m.Number(QTDE, qty, 0);
            m.Text(TIPOMOV, "0500");
            m.Number(TIPO_REG, 5, 0);
        }
    }
    return Status::OK();
}

void RpsStream::DrawLines(Rps* r) {
    Prng& rng = rng_;
    r->n_lines = 0;
    r->lines_sum = r->retread_sum = 0;
    // Fleet jobs are 0.5 % of RPS. Warranty jobs are 0.5 % of the others, so an RPS is never both.
    const bool fleet = rng.PerMille(5);
    const bool warranty = !fleet && rng.PerMille(5);
    int count;
    if (fleet) {
        count = static_cast<int>(rng.Range(6, kMaxLines));
    } else {
        // 1 to 5 lines, fewer lines more often: 22, 21, 20, 19, 18 %. With
        // the fleet jobs an RPS has three lines on average.
        uint64_t u = rng.Below(100);
        count = u < 22 ? 1 : u < 43 ? 2 : u < 63 ? 3 : u < 82 ? 4 : 5;
    }
    for (int k = 0; k < count; ++k) {
        Line& l = r->lines[r->n_lines++];
        // Clears any fields left by the previous RPS in this slot, such as compl_text and
        // fire_number.
        l = Line();
        if (fleet) {
            // A fleet job: one line per tyre, each with its fire number.
            l.item = &DrawItem(kGroupRetread);
            // One tyre per line: qty_half 2 is one unit.
            l.qty_half = 2;
            l.compl_text = &size_texts_[l.item->size];
            l.fire_number = next_fire_;
            next_fire_ =
                next_fire_ >= 999990 ? 1001 : next_fire_ + static_cast<uint32_t>(rng.Range(1, 9));
        } else {
            uint64_t u = rng.Below(100);
            // Non-fleet lines: 55 % retread, 28 % repair, 17 % general items.
            ItemGroup g = u < 55 ? kGroupRetread : u < 83 ? kGroupRepair : kGroupGeneral;
            l.item = &DrawItem(g);
            switch (g) {
                case kGroupRetread:
                    // 90 % of retread lines have 1 to 8 tyres, the rest 9 to 24.
                    l.qty_half = 2 * (rng.PerMille(900) ? rng.Range(1, 8) : rng.Range(9, 24));
                    if (rng.PerMille(400)) l.compl_text = &size_texts_[l.item->size];
                    break;
                case kGroupRepair:
                    l.qty_half = 2 * rng.Range(1, 6);
                    if (rng.PerMille(200)) l.compl_text = &tyre_texts_[l.item->size];
                    break;
                default:
                    // Only hourly items may take half quantities, from 0.5 to 8 hours. Others take
                    // whole units from 1 to 10.
                    l.qty_half = l.item->hourly ? rng.Range(1, 16) : 2 * rng.Range(1, 10);
                    if (rng.PerMille(100))
                        l.compl_text = &service_texts_[rng.Below(service_texts_.size())];
                    break;
            }
        }
        l.price_cents = l.item->price_cents;
        if (warranty) {
            l.price_cents = 0;
        } else if (rng.PerMille(100)) {
            // A negotiated price, still a multiple of ten cents so that half
            // quantities give whole cents.
            l.price_cents = l.price_cents * rng.Range(90, 110) / 100 / 10 * 10;
        }
        // For example, qty_half 3 at 4500 cents gives 6750 cents (1.5 hours).
        const int64_t gross = l.qty_half * l.price_cents / 2;
        // The discount is 1 to 10 % of gross, truncated: 7 % of 6750 is 472 cents.
        if (gross > 0 && rng.PerMille(40)) l.discount_cents = gross * rng.Range(1, 10) / 100;
        l.total_cents = gross - l.discount_cents;
        r->lines_sum += l.total_cents;
        if (l.item->group == kGroupRetread) r->retread_sum += l.total_cents;
    }
}

void RpsStream::DrawRps(uint64_t no_reg, Date day) {
    Rps& r = rps_;
    Prng& rng = rng_;
    r.no_reg = no_reg;
    // With 334 legacy RPS, no_reg 1 gets code "000335".
    PutDigits(r.code, Wrap6(legacy_rps_ + no_reg), 6);
    r.date = day;
    r.customer = &model_.customers[rng.Skewed(model_.customers.size())];
    r.salesperson = &model_.salespeople[rng.Below(model_.salespeople.size())];
    DrawLines(&r);
    // retread_sum > 0 settles most cases. The loop also catches retread lines whose total is 0,
    // such as warranty lines.
    bool retread = r.retread_sum > 0;
    for (int k = 0; k < r.n_lines && !retread; ++k)
        retread = r.lines[k].item->group == kGroupRetread;
    if (retread)
        r.nature = rng.PerMille(930) ? kNatureRetread : kNatureOutput;
    else
        r.nature = rng.PerMille(880) ? kNatureIss : kNatureOutput;
    r.discount = 0;
    // Only totals of 200.00 or more qualify. The discount is whole reais of at most lines_sum /
    // 2000 × 100 cents; for lines_sum 50000 that is at most 2500 cents, or 5 %.
    if (r.lines_sum >= 20000 && rng.PerMille(30))
        r.discount = rng.Range(1, r.lines_sum / 2000) * 100;  // whole reais, up to 5 %
    r.total = r.lines_sum - r.discount;
    // Small amounts are paid at once; instalments need something to split.
    r.condition = r.total < 10000 ? &model_.conditions.front() : &DrawCondition();
    r.carrier = nullptr;
    // Pointer comparison is valid because nature was just set to one of the constants.
    if (r.nature == kNatureRetread && !model_.carriers.empty() && rng.PerMille(500))
        r.carrier = &model_.carriers[rng.Below(model_.carriers.size())];
    // Deleted is 0.5 % and cancelled is 2 % of the rest, so an RPS is never both.
    r.deleted = rng.PerMille(5);
    r.cancelled = !r.deleted && rng.PerMille(20);
    // Retention applies only to company customers with totals of 5000.00 or more, and then to 20 %
    // of them.
    r.retention = r.customer->company && r.total >= 500000 && rng.PerMille(200);
    int y, m, d;
    day.ToYmd(&y, &m, &d);
    PutDigits(r.user, static_cast<uint64_t>(d), 2);
    PutDigits(r.user + 2, static_cast<uint64_t>(m), 2);
    std::memcpy(r.user + 4, "QZSERV", 6);
}

// Every rng_ draw here, including those that only pick texts, shifts all later RPS for the same
// seed. Adding or reordering draws changes the whole generated company.
Status RpsStream::WriteHeader(const Rps& r) {
    using namespace sinfserv;
    TableWriter& h = *w_.headers;
    Prng& rng = rng_;
    ZV_RETURN_IF_ERROR(h.Add());
    h.Number(NO_REG, static_cast<int64_t>(r.no_reg), 0);
    h.Number(TIPO_REG, 16, 0);
    h.Text(CODIGO_NF, std::string_view(r.code, 6));
    h.Text(NO_NF_REG, std::string_view(r.code, 6));
    h.Day(DATA_NF, r.date);
    // 1 % of headers leave DT_SAI empty.
    if (!rng.PerMille(10)) h.Day(DT_SAI, r.date);
    h.Text(SERIE_NF, "1");
    char hour[5];
    // Minutes from 450 to 1080, that is 07:30 to 18:00. For example, 615 becomes "10:15".
    int minutes = static_cast<int>(rng.Range(7 * 60 + 30, 18 * 60));
    PutDigits(hour, static_cast<uint64_t>(minutes / 60), 2);
    hour[2] = ':';
    PutDigits(hour + 3, static_cast<uint64_t>(minutes % 60), 2);
    h.Text(HORA, std::string_view(hour, 5));
    h.Text(CODCLI_NF, r.customer->code);
    h.Text(COD_CPG, r.condition->code);
    h.Text(CODVEND, r.salesperson->code);
    if (r.carrier) h.Text(CODTRANS, *r.carrier);
    h.Text(NATOPER_NF, r.nature);
    h.Number(VRTOTAL_NF, r.total, 2);
    h.Number(BASECAL_NF, r.total, 2);
    // Rounded to the cent: 12345 cents at 3.00 % gives (3703500 + 5000) / 10000 = 370.
    h.Number(VRISS_NF, Percent(r.total, kIssRate), 2);
    h.Number(VR_DESC, r.discount, 2);
    h.Text(TP_DOC_NF, "RPS");
    // Remarks: one phrase, or two joined by "|" as the RPS screen stores
    // its two remark lines.
    if (r.lines_sum == 0 && r.n_lines > 0) {
        h.Text(OBS, warranty_);
    } else if (r.retention) {
        h.Text(OBS, retention_);
    } else if (rng.PerMille(650)) {
        const std::string& a = remarks_[rng.Below(remarks_.size())];
        if (rng.PerMille(300)) {
            const std::string& b = remarks_[rng.Below(remarks_.size())];
            char buf[128];
            size_t n = 0;
            // The joined text stays within 100 characters, which also fits buf. Otherwise only the
            // first phrase is kept.
            if (a.size() + 1 + b.size() <= 100) {
                std::memcpy(buf, a.data(), a.size());
                n = a.size();
                buf[n++] = '|';
                std::memcpy(buf + n, b.data(), b.size());
                n += b.size();
                h.Text(OBS, std::string_view(buf, n));
            } else {
                h.Text(OBS, a);
            }
        } else {
            h.Text(OBS, a);
        }
    }
    h.Text(CODGRU_EMP, "00001");
    h.Number(REG_CONT, 0, 0);
    h.Number(ALIQ_ISS, kIssRate, 2);
    h.Text(CFOP, r.nature == kNatureRetread ? "5124" : "5933");
    // VR_SERVICO and VR_REFORMA split lines_sum, before the header discount.
    h.Number(VR_SERVICO, r.lines_sum - r.retread_sum, 2);
    h.Number(VR_REFORMA, r.retread_sum, 2);
    h.Number(VR_OUTROS, 0, 2);
    if (r.cancelled) h.Text(NF_CAN, "S");
    h.Text(STATUS, "A");
    h.Text(USUARIO, r.salesperson->user);
    h.Text(TRIB_NFS, "T");
    h.Text(OPER_NFS, "A");
    h.Number(PIS_RET, r.retention ? Percent(r.total, kPisRate) : 0, 2);
    h.Number(COFINS_RET, r.retention ? Percent(r.total, kCofinsRate) : 0, 2);
    h.Text(TIPO_NFS, "1");
    h.Text(TIPORPS, "RPS");
    h.Text(SER_PRES, "1");
    h.Text(TIPO_REC, "1");
    if (rng.PerMille(100)) h.Text(DAD_COMPL, complements_[rng.Below(complements_.size())]);
    if (r.cancelled) h.Text(MOT_CAN, cancel_reasons_[rng.Below(cancel_reasons_.size())]);
    // 2 % of headers get "H", 2 % get "P", and the rest leave NFES empty.
    uint64_t nfes = rng.Below(1000);
    if (nfes < 20)
        h.Text(NFES, "H");
    else if (nfes < 40)
        h.Text(NFES, "P");
    h.Text(SERIE_NFS, "1");
    int64_t net_g = 0;
    for (int k = 0; k < r.n_lines; ++k)
        if (r.lines[k].item->group == kGroupRetread)
            net_g += r.lines[k].item->weight_dg * 50 * r.lines[k].qty_half;
    h.Number(PESO_LIQ, net_g, 3);
    // Gross weight is net weight plus 2 %, rounded: 17000 gives 17340.
    h.Number(PESO_BRU, (net_g * 102 + 50) / 100, 3);
    if (r.deleted) h.MarkDeleted();
    // Headers saved out of turn (an RPS finished after the next one) now
    // and then leave two neighbours swapped in the file.
    if (rng.PerMille(10)) h.SwapWithPrevious();
    return Status::OK();
}

Status RpsStream::WriteLines(const Rps& r) {
    using namespace sisernsv;
    TableWriter& s = *w_.lines;
    // Lines of a cancelled RPS are also marked deleted, while its header stays and carries NF_CAN
    // instead.
    const bool gone = r.deleted || r.cancelled;
    for (int k = 0; k < r.n_lines; ++k) {
        const Line& l = r.lines[k];
        ZV_RETURN_IF_ERROR(s.Add());
        s.Number(NO_REG, static_cast<int64_t>(r.no_reg), 0);
        s.Number(TIPO_REG, 16, 0);
        s.Text(CODIGO_NFP, l.item->code);
        s.Number(ALIQ_ISS, kIssRate, 2);
        const int64_t gross = l.qty_half * l.price_cents / 2;
        // Discount rate with 2 decimals, rounded: 472 on a gross of 6750 gives (69925 + 50) / 100
        // = 699, that is 6.99 %. Lines with a zero gross write 0.
        s.Number(ALIQ_DESC, gross > 0 ? (l.discount_cents * 1000000 / gross + 50) / 100 : 0, 2);
        s.Number(QTDE, l.qty_half * 5, 1);
        s.Number(VALOR, l.price_cents, 2);
        if (l.compl_text) {
            // Holds the complement, fire_mark_ and 6 digits. Only fleet lines have fire numbers,
            // and they use the short size texts.
            char buf[96];
            size_t n = l.compl_text->size();
            std::memcpy(buf, l.compl_text->data(), n);
            if (l.fire_number) {
                std::memcpy(buf + n, fire_mark_.data(), fire_mark_.size());
                n += fire_mark_.size();
                PutDigits(buf + n, l.fire_number, 6);
                n += 6;
            }
            s.Text(COMPL, std::string_view(buf, n));
        }
        s.Number(VRDESCONTO, l.discount_cents, 2);
        s.Number(VRDES_PRO, 0, 2);
        s.Number(VR_TOTAL, l.total_cents, 2);
        s.Text(COD_PIS, "01");
        s.Number(ALQ_PIS, kPisRate, 2);
        s.Text(COD_COFINS, "01");
        s.Number(ALQ_COFINS, kCofinsRate, 2);
        s.Number(BC_PIS, l.total_cents, 2);
        s.Number(VL_PIS, Percent(l.total_cents, kPisRate), 2);
        s.Number(BC_COFINS, l.total_cents, 2);
        s.Number(VL_COFINS, Percent(l.total_cents, kCofinsRate), 2);
        char pos[3];
        // Line position is 1-based, in three digits: "001", "002", and so on.
        PutDigits(pos, static_cast<uint64_t>(k + 1), 3);
        s.Text(POS_DOC, std::string_view(pos, 3));
        s.Text(TIPO_REC, "1");
        s.Text(OPERACAO, "S");
        s.Number(ALIQ_INSS, 0, 2);
        s.Number(VL_INSS, 0, 2);
        // IRRF applies only to RPS marked for retention, on each line's total.
        s.Number(ALIQ_IRRF, r.retention ? kIrrfRate : 0, 2);
        s.Number(VL_IRRF, r.retention ? Percent(l.total_cents, kIrrfRate) : 0, 2);
        s.Number(ALIQ_CSLL, 0, 2);
        s.Number(VL_CSLL, 0, 2);
        s.Text(TRIBUTACAO, "T");
        if (gone) s.MarkDeleted();
    }
    return Status::OK();
}

// Writes one movement per line, carrying the RPS code, date, customer, nature and user, with the
// line price as CUSTUNIT.
Status RpsStream::WriteMovements(const Rps& r) {
    using namespace movim;
    TableWriter& m = *w_.movements;
    const bool gone = r.deleted || r.cancelled;
    for (int k = 0; k < r.n_lines; ++k) {
        const Line& l = r.lines[k];
        ZV_RETURN_IF_ERROR(AddMovement(gone));
        m.Number(NO_REG, static_cast<int64_t>(r.no_reg), 0);
        m.Text(NF, std::string_view(r.code, 6));
        m.Text(CODITM_MOV, l.item->code);
        m.Day(DATMOV, r.date);
        m.Text(CODFOR, r.customer->code);
        m.Number(QTDE, l.qty_half * 5, 1);
        m.Text(TIPOMOV, r.nature);
        m.Number(CUSTUNIT, l.price_cents, 2);
        m.Text(VENDEDOR, r.salesperson->code);
        m.Text(USUARIO, std::string_view(r.user, 10));
        m.Number(TIPO_REG, 16, 0);
    }
    return Status::OK();
}

Status RpsStream::WriteReceivables(const Rps& r) {
    // RPS with a zero total, such as warranty jobs, book no receivable.
    if (r.total <= 0) return Status::OK();
    const ConditionRef& c = *r.condition;
    Prng& rng = rng_;
    // Cash sales are booked as a receivable only by some shops' routines.
    if (c.cash() && !rng.PerMille(400)) return Status::OK();
    // 60 % of booked RPS also get a collection record for each instalment.
    const bool collect = rng.PerMille(600);
    const bool gone = r.deleted || r.cancelled;
    // Each instalment is the total divided and rounded to the cent; the
    // last takes what rounding left over.
    const int64_t each = (r.total * 2 / c.parcels + 1) / 2;
    char doc[16];
    std::memcpy(doc, r.code, 6);
    doc[6] = '/';
    // The duplicate number is no_reg in six digits, or in all its digits once it passes 999999. A
    // letter per instalment (A, B, …) is appended at dup[dup_len].
    char dup[10];
    int dup_len = 6;
    uint64_t no = r.no_reg;
    if (no > kSixDigits) {
        dup_len = 0;
        for (uint64_t t = no; t; t /= 10) ++dup_len;
    }
    PutDigits(dup, no, dup_len);
    for (int k = 0; k < c.parcels; ++k) {
        const int64_t value = k + 1 < c.parcels ? each : r.total - each * (c.parcels - 1);
        // Fixed-day conditions fall on day_of_month of the following months. The others add
        // days[k] to the RPS date.
        Date due = c.fixed_day ? AddMonthsOnDay(r.date, k + 1, c.day_of_month)
                               : Date::FromJulian(r.date.julian() + c.days[k]);
        int doc_len = 7;
        // Gives "000335/1" through "000335/9", then "000335/10" and beyond, in the same buffer.
        if (k + 1 >= 10) doc[doc_len++] = static_cast<char>('0' + (k + 1) / 10);
        doc[doc_len++] = static_cast<char>('0' + (k + 1) % 10);
        {
            using namespace sirbmov;
            TableWriter& t = *w_.receivables;
            ZV_RETURN_IF_ERROR(t.Add());
            t.Number(NO_REG, static_cast<int64_t>(r.no_reg), 0);
            t.Number(TIPO_REG, 16, 0);
            t.Text(NUMERO_DOC, std::string_view(doc, static_cast<size_t>(doc_len)));
            t.Text(CODCLI, r.customer->code);
            t.Day(DT_EMIS, r.date);
            t.Day(DT_VENC, due);
            t.Number(VALOR, value, 2);
            if (gone) t.MarkDeleted();
        }
        // Cash conditions write only the receivable row, not the instalment row.
        if (!c.cash()) {
            using namespace sifatura;
            TableWriter& t = *w_.instalments;
            ZV_RETURN_IF_ERROR(t.Add());
            t.Number(NO_REG, static_cast<int64_t>(r.no_reg), 0);
            t.Number(TIPO_REG, 16, 0);
            t.Text(NUMFAT, std::string_view(doc, static_cast<size_t>(doc_len)));
            t.Day(VENCTO, due);
            t.Number(VALOR, value, 2);
            if (gone) t.MarkDeleted();
        }
        if (collect) {
            using namespace cobranca;
            TableWriter& t = *w_.collections;
            ZV_RETURN_IF_ERROR(t.Add());
            dup[dup_len] = static_cast<char>('A' + k);
            t.Text(NUM_DUP, std::string_view(dup, static_cast<size_t>(dup_len + 1)));
            t.Number(CODCLI_DUP, r.customer->number, 0);
            t.Day(DATA_DUP, r.date);
            t.Day(VENC_DUP, due);
            t.Number(VALOR_DUP, value, 2);
            // Records not yet sent to the bank have no bank reference.
            if (!rng.PerMille(50)) {
                // A fixed three-character prefix followed by the low 8 digits of the running
                // counter: 11 characters with no terminator. 95 % of records get one.
                char nosso[11] = {'1', '0', '9'};
                PutDigits(nosso + 3, ++nosso_numero_ % 100000000, 8);
                t.Text(NOSSO_NUME, std::string_view(nosso, 11));
            }
            if (gone) t.MarkDeleted();
        }
    }
    return Status::OK();
}

Status RpsStream::WriteOtherReceivables(Date day) {
    // Documents of the shop's other modules share the receivables and
    // instalment files: product invoices (TIPO_REG 10) and agreements
    // (TIPO_REG 3). Their NO_REG is their own numbering.
    Prng& rng = rng_;
    uint64_t u = rng.Below(1000);
    // Per RPS, 1.5 % add a product invoice (type 10) and 0.3 % add an agreement (type 3). The
    // other draws return without writing.
    if (u >= 18) return Status::OK();
    const int type = u < 15 ? 10 : 3;
    const uint64_t no = ++other_doc_seq_;
    const CustomerRef& customer = model_.customers[rng.Skewed(model_.customers.size())];
    // From 100.00 to 6000.00 reais, plus 0 to 90 cents in steps of ten.
    const int64_t value = rng.Range(100, 6000) * 100 + rng.Range(0, 9) * 10;
    const Date due = Date::FromJulian(day.julian() + 30);
    char doc[10];
    PutDigits(doc, no, 6);
    doc[6] = '/';
    // Type 10 documents end in "/1" and agreements in "/01".
    size_t len = 8;
    if (type == 3) {
        doc[7] = '0';
        doc[8] = '1';
        len = 9;
    } else {
        doc[7] = '1';
    }
    {
        using namespace sirbmov;
        TableWriter& t = *w_.receivables;
        ZV_RETURN_IF_ERROR(t.Add());
        t.Number(NO_REG, static_cast<int64_t>(no), 0);
        t.Number(TIPO_REG, type, 0);
        t.Text(NUMERO_DOC, std::string_view(doc, len));
        t.Text(CODCLI, customer.code);
        t.Day(DT_EMIS, day);
        t.Day(DT_VENC, due);
        t.Number(VALOR, value, 2);
    }
    // Only half of product invoices also get an instalment row.
    if (type == 10 && rng.PerMille(500)) {
        using namespace sifatura;
        TableWriter& t = *w_.instalments;
        ZV_RETURN_IF_ERROR(t.Add());
        t.Number(NO_REG, static_cast<int64_t>(no), 0);
        t.Number(TIPO_REG, type, 0);
        t.Text(NUMFAT, std::string_view(doc, len));
        t.Day(VENCTO, due);
        t.Number(VALOR, value, 2);
    }
    return Status::OK();
}

Status RpsStream::Run() {
    const uint64_t n = scale_.rps;
    uint64_t legacy_rows = 0;
    ZV_RETURN_IF_ERROR(WriteLegacyHistory(&legacy_rps_, &legacy_rows));
    // The other history rows (purchases, adjustments) are spread evenly
    // among the RPS, dated with them.
    const uint64_t spread = scale_.history_movements - legacy_rows;
    for (uint64_t i = 0; i < n; ++i) {
        // Dates spread evenly from first_day_, with Sundays moved to Monday. The clamp below keeps
        // a moved last day from passing last_day_.
        Date day = Weekday(
            Date::FromJulian(first_day_.julian() + static_cast<int32_t>(i * scale_.span_days / n)));
        if (last_day_ < day) day = last_day_;
        // Slot sizes telescope to exactly `spread`. For spread 10 and n 4, the slots get 2, 3, 2
        // and 3 rows. The history of a day is written before that day's RPS.
        ZV_RETURN_IF_ERROR(WriteHistorySlot((i + 1) * spread / n - i * spread / n, day));
        DrawRps(i + 1, day);
        ZV_RETURN_IF_ERROR(WriteHeader(rps_));
        ZV_RETURN_IF_ERROR(WriteLines(rps_));
        ZV_RETURN_IF_ERROR(WriteMovements(rps_));
        ZV_RETURN_IF_ERROR(WriteReceivables(rps_));
        ZV_RETURN_IF_ERROR(WriteOtherReceivables(day));
    }
    return Status::OK();
}

}  // namespace

Status WriteRpsTables(const RpsWriters& w, const DemoScale& scale, const CompanyModel& model,
                      uint64_t seed, Date last_day) {
    // Every draw indexes these registers and every item group without checking for emptiness, so
    // empty ones are refused here. The stream only borrows the arguments for the length of this
    // call.
    if (model.customers.empty() || model.salespeople.empty() || model.conditions.empty())
        return Status::InvalidArgument("Cadastros insuficientes para gerar RPS");
    for (const auto& g : model.items_by_group)
        if (g.empty()) return Status::InvalidArgument("Cadastros insuficientes para gerar RPS");
    RpsStream stream(w, scale, model, seed, last_day);
    return stream.Run();
}

}  // namespace zv
