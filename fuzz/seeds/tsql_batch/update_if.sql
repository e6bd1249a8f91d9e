update t_RP_Contact set FRemainAmount=FRemainAmount-(10.5) where FID=4
select @@rowcount n
if exists(select 1 from t_rp_NewCheckInfo where FContactID=4) begin select 1 end else begin select 2 end