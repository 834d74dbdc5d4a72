// Registration of the tool's record types under the names dialogs and the worker use.
#include "RecordTypes.h"

#include "protocol/AuthorizeNames.h"

#include <mutex>

namespace {

using zeltrak::protocol::authorize_text;

// The authorisation records are registered under the names authorize_text gives for sub-codes 0 to
// 20, in that order, so authorize_type_name(n) names the type registered for sub-code n; the other
// records use their own type names as literals.
void register_all()
{
    qRegisterMetaType<_AUTHORIZE_LOGIN>(authorize_text(0));
    qRegisterMetaType<_AUTHORIZE_GET_LOGIN>(authorize_text(1));
    qRegisterMetaType<_AUTHORIZE_SET_PERMISSION>(authorize_text(2));
    qRegisterMetaType<_AUTHORIZE_SET_SECURITYFUNCTION>(authorize_text(3));
    qRegisterMetaType<_AUTHORIZE_SET_WHITELIST_MACHINE>(authorize_text(4));
    qRegisterMetaType<_AUTHORIZE_SET_WHITELIST_USER>(authorize_text(5));
    qRegisterMetaType<_AUTHORIZE_LOGOUT>(authorize_text(6));
    qRegisterMetaType<_AUTHORIZE_PERMISSION_DATA_GET>(authorize_text(7));
    qRegisterMetaType<_AUTHORIZE_PERMISSION_DATA>(authorize_text(8));
    qRegisterMetaType<_AUTHORIZE_SECURITYFUNCTION_DATA_GET>(authorize_text(9));
    qRegisterMetaType<_AUTHORIZE_SECURITYFUNCTION_DATA>(authorize_text(10));
    qRegisterMetaType<_AUTHORIZE_WHITELIST_DATA_GET>(authorize_text(11));
    qRegisterMetaType<_AUTHORIZE_WHITELIST_DATA>(authorize_text(12));
    qRegisterMetaType<_AUTHORIZE_USERMANAGE_DATA_GET>(authorize_text(13));
    qRegisterMetaType<_AUTHORIZE_USERMANAGE_DATA>(authorize_text(14));
    qRegisterMetaType<_AUTHORIZE_PRINTLOG_DATA_GET>(authorize_text(15));
    qRegisterMetaType<_AUTHORIZE_PRINTLOG_DATA>(authorize_text(16));
    qRegisterMetaType<_AUTHORIZE_FUNCTIONLOG_DATA_GET>(authorize_text(17));
    qRegisterMetaType<_AUTHORIZE_FUNCTIONLOG_DATA>(authorize_text(18));
    qRegisterMetaType<_AUTHORIZE_LOGINLOG_DATA_GET>(authorize_text(19));
    qRegisterMetaType<_AUTHORIZE_LOGINLOG_DATA>(authorize_text(20));

    qRegisterMetaType<_copycmdset>("copycmdset");
    qRegisterMetaType<cmdst_wifi_get>("cmdst_wifi_get");
    qRegisterMetaType<cmdst_aplist_get>("cmdst_aplist_get");
    qRegisterMetaType<cmdst_passwd>("cmdst_passwd");
    qRegisterMetaType<net_info_st>("net_info_st");
    qRegisterMetaType<net_ipv6_st>("net_ipv6_st");
    qRegisterMetaType<cmdst_userconfig>("cmdst_userconfig");
    qRegisterMetaType<cmdst_softap>("cmdst_softap");
    qRegisterMetaType<struct_user_center>("struct_user_center");
    qRegisterMetaType<struct_wifi_refresh_info>("struct_wifi_refresh_info");
    qRegisterMetaType<PrinterInfo_struct>("PrinterInfo_struct");
    qRegisterMetaType<Printer_struct>("Printer_struct");
    // The list type is registered under its full spelled-out name, so a lookup by
    // "QList<Printer_struct>" finds it.
    qRegisterMetaType<QList<Printer_struct>>("QList<Printer_struct>");
}

}  // namespace

void register_record_types()
{
    // call_once runs register_all exactly once even when several threads call at the same time;
    // later calls only wait for that first run to finish.
    static std::once_flag once;
    std::call_once(once, register_all);
}

// Forwards to authorize_text, the same source used at registration, so the names stay in step.
const char* authorize_type_name(int subCode)
{
    return authorize_text(subCode);
}

QVariant record_variant(const char* typeName, const void* record)
{
    // Registering first lets fromName find the types even when nothing else has registered them
    // yet.
    register_record_types();
    const QMetaType type = QMetaType::fromName(typeName);
    if (!type.isValid())
        return QVariant();
    // The QVariant copy-constructs a value of that type from the object at record, so record must
    // point at a valid object of that type.
    return QVariant(type, record);
}
