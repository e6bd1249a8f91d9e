// The verification record writer behind clsCheckInfo.SaveCheckinfo and SaveCheckEntry: one
// header row of t_RP_NewCheckInfo or one entry row of t_rp_checkentry written from a Dictionary.
#pragma once

#include <string_view>

#include "db/connection.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "services/command_builder.h"

namespace davuz::frame {
class RequestFrame;
}  // namespace davuz::frame

namespace davuz::records {

/// Describes the header columns of t_RP_NewCheckInfo to `builder` (after its Create), every one
/// optional and without default; the automatic verification writes its header rows with it too.
void DescribeCheckInfoFields(services::CommandBuilder& builder);
/// Describes the entry columns of t_rp_checkentry to `builder` (after its Create).
void DescribeCheckEntryFields(services::CommandBuilder& builder);

/// clsCheckInfo.SaveCheckinfo inside the record-writer frame of `frame`'s object: writes the
/// header row of `propBill` and returns a new Dictionary with the row's "FInterID" and "FID".
/// Errors vote abort and come out with source "Davuzevoro.SaveCheckinfo".
foundation::DictionaryPtr SaveCheckinfo(frame::RequestFrame& frame, std::string_view sdsn,
                                        const foundation::DictionaryPtr& propBill);

/// clsCheckInfo.SaveCheckEntry inside the record-writer frame: fills the source amounts of
/// `propDetail` (the caller's dictionary) and writes the entry row. Errors vote abort and come
/// out with source "DavUzevoro:SaveCheckinfo".
void SaveCheckEntry(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propDetail);

/// The work of SaveCheckinfo on an open connection of the call, without frame or vote: zeroes
/// the remaining amounts of a row marked "FIsNew" 1, inserts the row through a command builder
/// made with `sdsn`, and reads back FInterID and FID. A row without "FContactID" or "FID" fails
/// with 0x80044043 before anything is written; a row the read-back cannot find fails with 5.
foundation::DictionaryPtr WriteCheckInfo(std::string_view sdsn, const db::ConnectionPtr& connection,
                                         const foundation::DictionaryPtr& propBill);

/// The same with the call's data source for the builder (no second parse of the property string).
foundation::DictionaryPtr WriteCheckInfo(const frame::CDataSourcePtr& data_source, const db::ConnectionPtr& connection,
                                         const foundation::DictionaryPtr& propBill);

/// The work of SaveCheckEntry on an open connection of the call, without frame or vote.
void WriteCheckEntry(std::string_view sdsn, const db::ConnectionPtr& connection,
                     const foundation::DictionaryPtr& propDetail);
/// The same with the call's data source for the builder.
void WriteCheckEntry(const frame::CDataSourcePtr& data_source, const db::ConnectionPtr& connection,
                     const foundation::DictionaryPtr& propDetail);

}  // namespace davuz::records
