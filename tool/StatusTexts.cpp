// The state code tables: classification by ranges, message keys by code.
#include "StatusTexts.h"

#include "common/Log.h"

namespace {

// An inclusive code range first to last that maps to a type; a single code has first equal to
// last.
struct TypeRange {
    int first;
    int last;
    int type;
};

// Codes not listed here are of type 2.
constexpr TypeRange kTypes[] = {
    {0, 0, 0},     {127, 129, 0}, {134, 134, 0}, {198, 198, 0}, {2, 2, 1},       {1, 1, 4},
    {3, 4, 4},     {7, 7, 4},     {96, 100, 4},  {106, 109, 4}, {133, 133, 4},   {199, 200, 4},
    {187, 194, 5}, {197, 197, 5}, {204, 207, 5}, {209, 223, 5}, {225, 225, 5},   {228, 229, 5},
    {232, 233, 5}, {239, 239, 5},
};

// Maps one state code to its message key; prefix chooses a text that is placed before the key's
// text.
struct Message {
    int code;
    const char* key;
    int prefix;  // 0 none, 1 restart the printer, 2 call support
};

// The switch in getErrorMsg handles codes 97, 127, 128, 204 and 239 before this table is searched.
// A code in neither place gives an empty message, for example 0, 2 or 187. QT_TRANSLATE_NOOP only
// marks each key for the catalogue under the context StatusTexts; the lookup happens later in
// tr_key.
constexpr Message kMessages[] = {
    {1, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Printing"), 0},
    {3, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_WarmingUp"), 0},
    {4, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Print_Cancelling"), 0},
    {7, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Processing"), 0},
    {96, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Copying"), 0},
    {98, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Copying"), 0},
    {99, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Copy_Cancelling"), 0},
    {100, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_ID_Card_Mode"), 0},
    {106, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Scanning"), 0},
    {107, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Scanning"), 0},
    {108, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Scan_Cancelling"), 0},
    {109, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Scanner_Busy"), 0},
    {129, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Toner_Near_End"), 0},
    {133, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Waiting_2nd_pages_when_print_manual_duplex_job"), 0},
    {134, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_OPC_Near_End"), 0},
    {188, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Paper_Jam__Paper_Remained"), 0},
    {189, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Paper_Jam__Nofeed"), 0},
    {190, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Paper_Jam__Regist"), 0},
    {191, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Paper_Jam__Exit_NotReach"), 0},
    {192, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Paper_Jam__Exit"), 0},
    {193, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Cover_Open"), 0},
    {194, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_PDL_Memory_Overflow"), 0},
    {197, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_No_Toner_Cartridge"), 0},
    {198, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Please_Replace_Toner"), 0},
    {199, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_FW_Updating"), 0},
    {200, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Overheat"), 0},
    {205, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Polygon_Motor_on_timeout_error"), 1},
    {206, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Polygon_Motor_off_timeout_error"), 1},
    {207, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Polygon_Motor_lock_signal_error"), 1},
    {209, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Beam_synchronize_error"), 1},
    {210, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Bias_leak"), 1},
    {211, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_plate_action_error"), 1},
    {212, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Main_Motor_error"), 1},
    {213, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Fan_Motor_error"), 1},
    {214, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Fuser_thermistor_error"), 2},
    {215, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Fuser_reload_error"), 2},
    {216, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_High_temperature_soft_check_error"), 2},
    {217, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_High_temperature_hard_check_error"), 2},
    {218, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Fuser_full_heater_error"), 2},
    {219, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Fuser_3times_jam_error"), 2},
    {220, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Low_voltage_fuser_reload_error"), 1},
    {221, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Machine_thermistor_error"), 1},
    {223, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Print_request_signal_doesnt_come"), 1},
    {225, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_USB_write_failed_during_scan_job_cancelling"), 0},
    {228, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_NET_write_failed_during_scan_job_cancelling"), 0},
    {229, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Scanner_not_found_home_position"), 1},
    {232, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Wireless_Dongle_Config_Fail"), 1},
    {233, QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Scan_Calibration_Error"), 1},
};

// Used for prefix 1: code 205 gives this text followed by the polygon motor text.
constexpr const char* kRestartPrefix = QT_TRANSLATE_NOOP(
    "StatusTexts", "ResStr_Turn_off_the_printer__and_turn_it_on_again_Contact_customer_support_if_this_failure_is_repeated_SCxxx");
// Used for prefix 2, the codes 214 to 219.
constexpr const char* kSupportPrefix =
    QT_TRANSLATE_NOOP("StatusTexts", "ResStr_Please_contact_customer_support__SCxxx");

// The keys are stored as plain marked strings, so they are translated here at run time through
// StatusTexts::tr, whose context matches the one the marks use.
QString tr_key(const char* key)
{
    return StatusTexts::tr(key);
}

}  // namespace

// The first range that holds the code gives the type. No two ranges overlap, so their order does
// not matter: 128 gives 0, 205 falls in 204 to 207 and gives 5, and 130 or a negative code matches
// nothing and gives 2.
int StatusTexts::GetStatusTypeForUI(EnumStatus status)
{
    for (const TypeRange& r : kTypes)
        if (status >= r.first && status <= r.last)
            return r.type;
    return 2;
}

QString StatusTexts::getErrorMsg(EnumStatus status, EnumMachineJob job, bool plus)
{
    // The job kind is logged on every call, including for states that have no message.
    pklog("EnumMachineJob:%d", job);
    switch (status) {
    // For state 97 the job kind decides: 8 asks to turn the card over, 7 or 2 asks for the next
    // page, and any other job gives an empty text.
    case 97:
        if (job == 8)
            return tr("ResStr_Turn_card_over_to_copy_the_reverse_");
        if (job == 7 || job == 2)
            return tr("ResStr_Place_Next_Page");
        return QString();
    case 127:
    case 128:
        // Only these toner and drum end states have Plus texts; 129 and 134 (near end) come from
        // the table without them.
        return plus ? tr("ResStr_Toner_End_ABC_Plus") : tr("ResStr_Toner_End_ABC");
    case 204:
        return plus ? tr("ResStr_OPC_End_ABC_Plus") : tr("ResStr_OPC_End_ABC");
    case 239:
        // The two texts are joined with no separator between them.
        return tr("ResStr_DMA_Error_SCxxx") + tr("ResStr_DMA_Error");
    default:
        break;
    }
    // Linear search; the first entry whose code matches gives the text.
    for (const Message& m : kMessages) {
        if (m.code != status)
            continue;
        // A prefix value other than 1 or 2 adds nothing.
        const QString prefix = m.prefix == 1 ? tr_key(kRestartPrefix) : m.prefix == 2 ? tr_key(kSupportPrefix) : QString();
        return prefix + tr_key(m.key);
    }
    return QString();
}
