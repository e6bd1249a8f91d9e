select FSourClassTypeid=1000019,FDestclassTypeid=1000005,
t3.ftablename as FDestTableName,t3.ffieldname FDestFieldName,t8.FScale as FSourScale,t4.ftablename FSourTableName,t4.ffieldname FSourFieldName, t3.
fcaption_CHT as fcaption,t5.FPrimaryKey as FDstIDKey,t7.FIndexKey as FDstIndexKey,t5.FEprimaryKey as FDstEntryIDKey,t6.FSRCIDKey,
case when t1.FSRCClsTypid in (1000019,1000020,1000550,1000551) then 'FContractEntryID' else t6.FSRCEntryIDKey end FSRCEntryIDKey,
t7.FPrimarykey as FBillHeadIDKey,t7.FEPrimaryKey as FBillEntryIDKey,t2.FISCheck,
t2.FISCheck,t8.FFieldName FLimitFieldName,t5.FName_CHT as FName,t6.FSRCClassIDKey,
t3.fpage FDstPage,t3.FEditlen as FDstKeyEditlen,t3.FPrec as FDstKeyPrec,t3.FValueType as FDstKeyValueType,t3.FScale FDstScale
from ICClasslinkcommit t1
Inner join ICCLASSLINKENTRY t2 on t1.fsrcclstypid=t2.fSourclasstypeid and t1.FDstClstypid=t2.fDestClasstypeid and t1.fcheckKey=t2.FSourFKey and t2.FISCheck<>-1
Inner join ICClassTableInfo t3 on t2.FDestClassTypeid=t3.FClasstypeid and t2.FDestFkey=FKey
Inner join ICClasstableinfo t4 on t1.fsrcclstypid=t4.fclasstypeid and t1.fcommitkey=t4.FKey
Inner join ICClasstableinfo t8 on t2.fsourClasstypeid=t8.fclasstypeid and t2.FSourFkey=t8.FKey
inner join ICClassType t5 on t1.fsrcclstypid=t5.fid
inner join ICClassLink t6 on t1.fsrcclstypid=t6.fSourclasstypeid and t1.FDstClstypid=t6.fDestClasstypeid
inner join ICClassType t7 on t1.FDstClstypid=t7.fid
Where t1.fsrcclstypid = 1000019 And t1.fdstclstypid = 1000005

GO
